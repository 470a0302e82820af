// A box under platform/ outside the seam.
#include <QInputDialog>
