// Our own dialog base: a class derived from it is window code too.
class TFrmMuroBase : public QDialog {
};
