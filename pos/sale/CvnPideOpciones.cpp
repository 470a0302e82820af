/*
 * Shows a question with two or three buttons and answers with the digit of the one pressed. The
 * constructor ties each button to its own modal result, PideOpciones sets the captions and size
 * before running the form, and its switch turns the result into a character.
 */
#include "pos/sale/CvnPideOpciones.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideOpciones* FrmPideOpciones = nullptr;

namespace {
constexpr int kResultado1 = 1;
constexpr int kResultado2 = 6;
constexpr int kResultado3 = 7;
constexpr int kAnchoDosOpciones = 335;
} // namespace

TFrmPideOpciones::TFrmPideOpciones(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideOpciones"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QHBoxLayout(this);
    auto boton = [this, layout](const char* nombre, int resultado) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setMinimumHeight(40);
        layout->addWidget(b);
        // resultado is captured by value because the click comes long after boton has returned.
        connect(b, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
        return b;
    };
    BtnOpcion1 = boton("BtnOpcion1", kResultado1);
    BtnOpcion2 = boton("BtnOpcion2", kResultado2);
    btnOpcion3 = boton("btnOpcion3", kResultado3);
    BtnOpcion1->setDefault(true);
}

QChar PideOpciones(const QString& titulo, const QString& opcion1, const QString& opcion2,
                   const QString& opcion3)
{
    TFrmPideOpciones forma(ui::Parent());
    FrmPideOpciones = &forma;
    struct Libera {
        ~Libera() { FrmPideOpciones = nullptr; }
    } libera;
    forma.setWindowTitle(titulo);
    forma.BtnOpcion1->setText(opcion1);
    forma.BtnOpcion2->setText(opcion2);
    const bool tres = !opcion3.isEmpty();
    forma.btnOpcion3->setText(opcion3);
    forma.btnOpcion3->setVisible(tres);
    // The size is fixed here, as it depends on the third button: 500 wide with it, 335 without.
    forma.setFixedSize(tres ? 500 : kAnchoDosOpciones, 90);
    forma.BtnOpcion1->setFocus();
    switch (ui::RunModal(forma)) {
    case kResultado1: return QLatin1Char('1');
    case kResultado2: return QLatin1Char('2');
    case kResultado3: return QLatin1Char('3');
    // Escape or the window's close button gives QDialog's result 0, which no option uses.
    default: return QLatin1Char(' ');
    }
}
