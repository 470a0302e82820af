#include "pos/sale/CvnPideVendedor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/search/CvnBuscaCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideVendedor* FrmPideVendedor = nullptr;

namespace {

constexpr int kFuncionVendedor = 25;

// The combo's text as key (characters 1-6) and name (from 8 on: the whole
// name, however long the users' catalogue lets it be).
QString ClaveDe(const QString& texto) { return texto.left(6).trimmed(); }
QString NombreDe(const QString& texto) { return texto.mid(7).trimmed(); }

} // namespace

TFrmPideVendedor::TFrmPideVendedor(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideVendedor"));
    setWindowTitle(QStringLiteral("Seleccione el número de vendedor"));
    auto* layout = new QVBoxLayout(this);
    auto* fila =
        FilaCombo(this, QStringLiteral("Vendedor ?"), Label1, "cmbVendedor", 300, cmbVendedor);
    cmbVendedor->installEventFilter(this);
    cmbVendedor->lineEdit()->installEventFilter(this);
    btnConsulta = new QPushButton(QStringLiteral("F2 &Busca"), this);
    btnConsulta->setObjectName(QStringLiteral("btnConsulta"));
    btnConsulta->setAutoDefault(false);
    fila->addWidget(btnConsulta);
    layout->addLayout(fila);
    connect(btnConsulta, &QPushButton::clicked, this, &TFrmPideVendedor::btnConsultaClick);
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
}

void TFrmPideVendedor::LlenaVendedores()
{
    LlenaComboCatalogo(cmbVendedor,
                       QStringLiteral(" select * from fun_usuarios order by clave_usuario"),
                       QStringLiteral("clave_usuario"), QStringLiteral("nombre"), 7);
    int elegido = -1;
    if (DMVenta) {
        const QString actual =
            DMVenta->DataVenta->FieldByName(QStringLiteral("CodigoVendedor")).AsString().trimmed();
        for (int i = 0; i < cmbVendedor->count() && !actual.isEmpty(); ++i)
            if (ClaveDe(cmbVendedor->itemText(i)) == actual) {
                elegido = i;
                break;
            }
    }
    if (elegido < 0)
        VaciaCombo(cmbVendedor);
    else
        cmbVendedor->setCurrentIndex(elegido);
}

void TFrmPideVendedor::btnConsultaClick()
{
    QString codigo = ClaveDe(cmbVendedor->currentText());
    QString descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Usuarios"),
                       QStringLiteral("fun_usuarios"), codigo, descripcion)) {
        cmbVendedor->setFocus();
        return;
    }
    cmbVendedor->setEditText(RellenaDerecha(codigo, 7) + descripcion);
    cmbVendedor->setFocus();
    focusNextChild();
}

bool TFrmPideVendedor::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cmbVendedor || watched == cmbVendedor->lineEdit()) &&
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        btnConsultaClick();
        return true;
    }
    // Enter takes the key as completed and answers at once: the editor
    // would spend the first Enter on accepting its completion. Keys typed
    // on the keyboard reach the combo, which hands them to its editor
    // without passing the editor's filters.
    if ((watched == cmbVendedor || watched == cmbVendedor->lineEdit()) && event->type() == QEvent::KeyPress &&
        !cmbVendedor->view()->isVisible()) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            cmbVendedor->lineEdit()->deselect();
            BtnAceptar->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPideVendedor::done(int resultado)
{
    const QString texto = cmbVendedor->currentText();
    bool valido = true;
    if (texto.trimmed().isEmpty()) {
        if (Requerido && resultado == 1) {
            RechazaCaptura(cmbVendedor, QStringLiteral("Se requiere un vendedor"));
            valido = false;
        }
    } else if (!DMComun->LocalizaUsuario(ClaveDe(texto))) {
        valido = false;
    }
    if (!valido) {
        VaciaCombo(cmbVendedor);
        cmbVendedor->setFocus();
        return;
    }
    QDialog::done(resultado);
}

bool PideVendedor(bool requerido)
{
    if (FuncionRequiereClave(kFuncionVendedor)) {
        // The authorising user is the salesperson; the cashier stays current.
        const QString usuario = gUsuario, nombre = gNombreUsuario, grupo = gGrupoUsuario,
                      nivel = gNivelUsuario;
        bool resultado = !requerido;
        if (PideAutorizacion(kFuncionVendedor)) {
            DMVenta->AsignaVendedorVenta(gUsuario, gNombreUsuario);
            resultado = true;
        }
        gUsuario = usuario;
        gNombreUsuario = nombre;
        gGrupoUsuario = grupo;
        gNivelUsuario = nivel;
        return resultado;
    }

    TFrmPideVendedor forma(ui::Parent());
    FrmPideVendedor = &forma;
    struct Libera {
        ~Libera() { FrmPideVendedor = nullptr; }
    } libera;
    forma.Requerido = requerido;
    forma.LlenaVendedores();
    forma.cmbVendedor->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;
    const QString texto = forma.cmbVendedor->currentText();
    DMVenta->AsignaVendedorVenta(ClaveDe(texto), NombreDe(texto));
    return aceptado || !requerido;
}
