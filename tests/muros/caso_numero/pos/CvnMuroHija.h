#include "pos/CvnMuroBase.h"
class TFrmMuroHija : public TFrmMuroBase {
};
