#pragma once
// A choice among two or three options, one button each.
#include <QChar>
#include <QDialog>
#include <QString>

class QPushButton;

class TFrmPideOpciones : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideOpciones(QWidget* owner = nullptr);

    QPushButton* BtnOpcion1;   // modal result 1
    QPushButton* BtnOpcion2;   // modal result 6
    QPushButton* btnOpcion3;   // modal result 7; hidden without a third option
};

extern TFrmPideOpciones* FrmPideOpciones;   // the prompt while it is shown

// '1', '2' or '3' for the button pressed; a blank when the window was closed
// otherwise. An empty opcion3 shows two buttons only.
QChar PideOpciones(const QString& titulo, const QString& opcion1, const QString& opcion2,
                   const QString& opcion3 = QString());
