// The seam itself may show Qt's boxes.
#include <QMessageBox>
