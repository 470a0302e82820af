#include "pos/sale/CvnPideComun.h"

#include <QComboBox>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QValidator>

#include "core/CvnAvisos.h"

namespace {

class LimiteTecleo final : public QValidator {
public:
    LimiteTecleo(QComboBox* combo, int maximo) : QValidator(combo), combo_(combo), maximo_(maximo) {}
    State validate(QString& texto, int&) const override
    {
        if (texto.size() <= maximo_ || combo_->findText(texto, Qt::MatchExactly) >= 0)
            return Acceptable;
        return Invalid;
    }

private:
    QComboBox* combo_;
    int maximo_;
};

} // namespace

void FijaBordeDialogo(QDialog& dialogo)
{
    dialogo.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    if (dialogo.layout())
        dialogo.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool LeeNumeroCapturado(const QString& texto, double& valor)
{
    // The masks group thousands with ',' whatever the regional settings say,
    // and what they show must read back.
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || qIsNaN(v) || qIsInf(v))
        return false;
    valor = v;
    return true;
}

void RechazaCaptura(QWidget* campo, const QString& mensaje)
{
    MuestraAviso(false, false, mensaje);
    if (campo)
        campo->setFocus();
}

void LimitaTecleoCombo(QComboBox* combo, int maximo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setValidator(new LimiteTecleo(combo, maximo));
}
