// The catalogue base form's commands: the rights check and the user-release
// timer, the states, the save transaction with its audit row, the search by
// template and the readable save errors.
#include "backoffice/base/ObjCatalogo.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"

namespace {

// A box whose validator shows a stored text otherwise (in capitals) holds
// that text for the save: what the box shows is what is stored.
void TomaTextosMostrados(const QHash<QLineEdit*, QString>& cajas, data::DataSet& datos)
{
    for (auto it = cajas.cbegin(); it != cajas.cend(); ++it) {
        QLineEdit* caja = it.key();
        data::Field* f = datos.FindField(it.value());
        if (!caja->validator() || caja->isReadOnly() || !f || f->DataType() != data::FieldType::String)
            continue;
        QString mostrado = f->AsString();
        int posicion = 0;
        caja->validator()->validate(mostrado, posicion);
        if (mostrado != f->AsString() && mostrado == caja->text())
            f->SetAsString(mostrado);
    }
}

} // namespace

// --- user-release timer -----------------------------------------------------------

void TFrmCatalogo::DetieneTimer()
{
    if (TimerLiberacion)
        TimerLiberacion->stop();
    else
        DetieneTimerDesasignaUsuario();
}

void TFrmCatalogo::ReanudaTimer()
{
    if (TimerLiberacion)
        TimerLiberacion->start();
    else
        ReanudaTimerDesasignaUsuario();
}

// --- starting an operation -------------------------------------------------------------

bool TFrmCatalogo::IniciaOperacion(Operacion op)
{
    OperacionIniciada = false;
    detalleAuditoria_.clear();
    if (RehusaOperacion(op))
        return false;
    DetieneTimer();
    gDatosAuditoria = detalleAuditoria_;
    if (!TieneDerecho(gUsuario, FuncionSeguridad)) {
        // nothing started: the release timer runs on, and the panel shows
        // whom the refused check left as the current user
        ReanudaTimer();
        ::ActualizaPanelUsuario();
        return false;
    }
    return true;
}

void TFrmCatalogo::sMnNuevoClick()
{
    if (!Estado.isEmpty() || !IniciaOperacion(Operacion::Nuevo))
        return;
    Estado = QStringLiteral("ALTA");
    PageControl->setCurrentWidget(TbShtReg);
    datos_->Insert();
    HabilitaBotones(false);
    for (QWidget* w : PnlCat->findChildren<QWidget*>())
        w->setEnabled(true);
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.key()->setReadOnly(false);
    OperacionIniciada = true;
    ::ActualizaPanelUsuario();
    if (!DespuesDeIniciar(Operacion::Nuevo))
        sMnCancelarClick();
}

void TFrmCatalogo::sMnBorrarClick()
{
    if (!Estado.isEmpty() || datos_->IsEmpty() || !IniciaOperacion(Operacion::Borrar))
        return;
    Estado = QStringLiteral("BAJA");
    HabilitaBotones(false);
    OperacionIniciada = true;
    ::ActualizaPanelUsuario();
    if (!DespuesDeIniciar(Operacion::Borrar))
        sMnCancelarClick();
}

void TFrmCatalogo::sMnEditarClick()
{
    if (!Estado.isEmpty() || !IniciaOperacion(Operacion::Editar))
        return;
    if (datos_->IsEmpty()) {
        Estado = QStringLiteral("ALTA");
        datos_->Insert();
    } else {
        Estado = QStringLiteral("MODIFICA");
        datos_->Edit();
    }
    HabilitaBotones(false);
    // the key of a saved record stays as it is
    const bool modifica = Estado == QLatin1String("MODIFICA");
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const bool llave = CamposLlave.contains(it.value(), Qt::CaseInsensitive);   // mayúsculas: nombre de columna
        it.key()->setReadOnly(modifica && llave);
    }
    OperacionIniciada = true;
    ::ActualizaPanelUsuario();
    if (!DespuesDeIniciar(Operacion::Editar))
        sMnCancelarClick();
}

void TFrmCatalogo::sMnBuscarClick()
{
    if (!Estado.isEmpty())
        return;
    const QString tecleado = ValorLlaveTecleado();
    llaveAntesDeBuscar_.clear();
    for (const QString& c : CamposLlave)
        llaveAntesDeBuscar_ << datos_->FieldByName(c).AsVariant();
    RestauraConsulta();
    VuelveALlave();
    Estado = QStringLiteral("BUSCANDO");
    HabilitaBotones(false);
    datos_->Insert();
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.key()->setReadOnly(false);
    QString codigo = tecleado;
    if (BuscaConsulta(codigo)) {
        if (!CamposLlave.isEmpty())
            datos_->FieldByName(CamposLlave.first()).SetAsString(codigo);
        sMnAceptarClick();
    }
}

// --- the checks before a save ---------------------------------------------------------------

TFrmCatalogo::Revision TFrmCatalogo::Requerido(const QString& campo, QWidget* control,
                                               const QString& mensaje)
{
    Revision r;
    r.tipo = Revision::Tipo::Requerido;
    r.campos = {campo};
    r.control = control;
    r.mensaje = mensaje;
    return r;
}

TFrmCatalogo::Revision TFrmCatalogo::Duplicado(const QStringList& llave, QWidget* control,
                                               const QString& mensaje,
                                               std::function<bool(const QStringList&)> existe,
                                               QList<CampoLimpio> limpia)
{
    Revision r;
    r.tipo = Revision::Tipo::Duplicado;
    r.campos = llave;
    r.control = control;
    r.mensaje = mensaje;
    r.existe = std::move(existe);
    r.limpia = std::move(limpia);
    return r;
}

TFrmCatalogo::Revision TFrmCatalogo::Regla(std::function<bool(QString&, QWidget*&)> regla)
{
    Revision r;
    r.regla = std::move(regla);
    return r;
}

namespace {

// %1, %2 ... of texto replaced in one pass, so a value holding "%2" stays as typed.
QString ConValores(const QString& texto, const QStringList& valores)
{
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('%') && i + 1 < texto.size() && texto[i + 1].isDigit()) {
            const int n = texto[i + 1].digitValue();
            if (n >= 1 && n <= valores.size()) {
                r += valores[n - 1];
                ++i;
                continue;
            }
        }
        r += texto[i];
    }
    return r;
}

} // namespace

bool TFrmCatalogo::Revisa(QString& mensaje, QWidget*& control)
{
    for (const Revision& r : Revisiones) {
        switch (r.tipo) {
        case Revision::Tipo::Regla:
            if (!r.regla(mensaje, control))
                return false;
            break;
        case Revision::Tipo::Requerido:
            if (datos_->FieldByName(r.campos.first()).AsString().trimmed().isEmpty()) {
                mensaje = r.mensaje;
                control = r.control;
                return false;
            }
            break;
        case Revision::Tipo::Duplicado: {
            if (Estado != QLatin1String("ALTA"))
                break;
            QStringList llave;
            for (const QString& c : r.campos)
                llave << datos_->FieldByName(c).AsString().trimmed();
            if (!r.existe(llave))
                break;
            mensaje = ConValores(r.mensaje, llave);
            for (const CampoLimpio& c : r.limpia)
                datos_->FieldByName(c.campo).SetAsString(c.valor ? c.valor() : QString());
            ligas_->Refresh();
            control = r.control;
            return false;
        }
        }
    }
    return true;
}

// The field a check names, in sight: its page shown, its scroll area moved
// to it, then the focus on it, its text selected.
static void MuestraCampo(QWidget* control)
{
    for (QWidget* hijo = control, *w = control->parentWidget(); w; hijo = w, w = w->parentWidget()) {
        if (auto* pestanas = qobject_cast<QTabWidget*>(w->parentWidget()); pestanas && qobject_cast<QStackedWidget*>(w))
            pestanas->setCurrentWidget(hijo);
        else if (auto* paginas = qobject_cast<QStackedWidget*>(w))
            paginas->setCurrentWidget(hijo);
        else if (auto* desplaza = qobject_cast<QScrollArea*>(w->parentWidget()); desplaza && desplaza->viewport() == w)
            desplaza->ensureWidgetVisible(control);
    }
    control->setFocus();
    // what the check refused stays selected, to be mended by typing over it
    if (auto* caja = qobject_cast<QLineEdit*>(control))
        caja->selectAll();
}

// A text field of the record longer than its column: the save would be
// refused by the server or cut; it is named here, with its box when bound.
static bool RevisaAnchos(const data::DataSet& datos, const QWidget* forma, QString& mensaje, QWidget*& control)
{
    for (int i = 0; i < datos.FieldCount(); ++i) {
        const data::Field& f = datos.Fields(i);
        if (f.IsCalculated() || f.DataType() != data::FieldType::String || f.Size() <= 0 ||
            f.AsString().size() <= f.Size())
            continue;
        QWidget* caja = nullptr;
        for (const data::FieldBinding::Bound& b : data::FieldBinding::BoundIn(forma))
            // mayúsculas: nombre de columna
            if (b.dataSet == &datos && b.field.compare(f.FieldName(), Qt::CaseInsensitive) == 0) {
                caja = b.widget;
                break;
            }
        QString campo = ui::LabelOf(caja);
        if (campo.isEmpty())
            campo = f.FieldName();
        mensaje = RevisaAnchoTexto(campo, f.AsString(), f.Size());
        control = caja;
        return false;
    }
    return true;
}

// --- Aceptar ---------------------------------------------------------------------------------

void TFrmCatalogo::RevisaAlSalir(QLineEdit* caja, std::function<bool()> revisa)
{
    new TRevisionCaja({caja}, [this, caja, revisa = std::move(revisa)] {
        if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
            return true;
        // a text that is no number of its field is refused as the save
        // refuses it, before the check reads the field it did not reach
        if (data::FieldBinding::UnreadIn(caja)) {
            MuestraMensaje(ui::InvalidNumberIn(caja));
            caja->setFocus();
            return false;
        }
        return revisa();
    });
}

void TFrmCatalogo::sMnAceptarClick()
{
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA")) {
        // the boxes and grid cells typed in and not left yet are checked as
        // leaving them checks them
        if (!RevisaPendientesEn(this))
            return;
        TomaTextosMostrados(edits_, *datos_);
        QString mensaje;
        // a box typed with no number, whichever binding of the form holds it
        QWidget* control = data::FieldBinding::UnreadIn(this);
        if (control)
            mensaje = ui::InvalidNumberIn(control);
        else
            AntesDeRevisar();
        if (control || !Revisa(mensaje, control) || !Valida(mensaje, control) ||
            !RevisaAnchos(*datos_, this, mensaje, control)) {
            if (!mensaje.isEmpty())
                MuestraMensaje(mensaje);
            if (control) {
                for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
                    if (w == TbShtReg)
                        PageControl->setCurrentWidget(TbShtReg);
                MuestraCampo(control);
            }
            return;
        }
    }
    if (Estado == QLatin1String("BUSCANDO")) {
        Localiza();
    } else if (!Estado.isEmpty() && Estado != QLatin1String("SALIR")) {
        if (!Guarda())
            return;   // state, typed values, audit text and the held timer stay
    }
    Estado.clear();
    HabilitaBotones(true);
    TextoAuditoria.clear();
    ReanudaTimer();
    MuestraRegistro();
}

QString TFrmCatalogo::CamposCambiados() const
{
    const QStringList secretas = ColumnasSecretas();
    QString texto;
    for (int i = 0; i < datos_->FieldCount(); ++i) {
        const data::Field& f = datos_->Fields(i);
        if (f.IsCalculated())
            continue;
        const QVariant antes = f.OldValue();
        const QVariant ahora = f.AsVariant();
        if (antes.isNull() == ahora.isNull() && (antes.isNull() || antes == ahora ||
                                                 antes.toString() == ahora.toString()))
            continue;
        const bool secreta = secretas.contains(f.FieldName(), Qt::CaseInsensitive);   // mayúsculas: nombre de columna
        texto += f.FieldName() + ": " + (secreta ? QStringLiteral("***") : f.AsString()) + " ";
    }
    return texto;
}

bool TFrmCatalogo::Guarda()
{
    EscribeControlesNoLigados();
    TextoAuditoria = TextoAuditoriaRegistro();
    data::Connection* conexion = DMComun ? DMComun->Conexion0() : nullptr;
    if (!conexion) {
        ui::Message(QStringLiteral("Error al actualizar verifique datos"), {}, ui::Icon::Error);
        return false;
    }
    // what was typed, to put back when the transaction fails after the row
    const QString estado = Estado;
    QList<QPair<QString, QVariant>> tecleado;
    for (int i = 0; i < datos_->FieldCount(); ++i)
        if (!datos_->Fields(i).IsCalculated())
            tecleado << qMakePair(datos_->Fields(i).FieldName(), datos_->Fields(i).AsVariant());
    QVariantList llave;
    for (const QString& c : CamposLlave)
        llave << datos_->FieldByName(c).AsVariant();

    const bool propia = !conexion->InTransaction();
    if (propia && !conexion->BeginTrans()) {
        ui::Message(conexion->LastError(), {}, ui::Icon::Error);
        return false;
    }
    data::Connection* anterior = datos_->GetConnection();
    datos_->SetConnection(conexion);
    QString error;
    // the server's number of a failed write or commit picks the user's text
    int codigo = 0;
    bool renglonEscrito = false;
    bool falloRenglon = false;   // the record's own row refused, not a table beside it
    bool ok = AntesDelRenglon(*conexion, error);
    if (ok) {
        QString operacion, auditoria = TextoAuditoria;
        if (estado == QLatin1String("BAJA")) {
            operacion = QStringLiteral("B");
            ok = datos_->Delete();
        } else {
            const bool editando = datos_->State() == data::DataSetState::Edit ||
                                  datos_->State() == data::DataSetState::Insert;
            if (estado == QLatin1String("MODIFICA")) {
                const QString cambios = editando ? CamposCambiados() : QString();
                if (!cambios.isEmpty()) {
                    operacion = QStringLiteral("M");
                    auditoria = TextoAuditoria + " " + cambios;
                }
            } else {
                operacion = QStringLiteral("A");
            }
            ok = !editando || datos_->Post();
        }
        if (!ok) {
            error = datos_->LastError();
            codigo = conexion->LastErrorCode();
            falloRenglon = true;
        }
        renglonEscrito = ok;
        // the audit row only once the row itself is written
        if (ok && !operacion.isEmpty())
            RegistraAuditoria(FuncionAuditoria, gUsuario, operacion, auditoria);
    }
    if (ok)
        ok = DespuesDelRenglon(*conexion, error);
    if (ok && propia && !conexion->CommitTrans()) {
        ok = false;
        error = conexion->LastError();
        codigo = conexion->LastErrorCode();
    }
    if (!ok && propia)
        conexion->RollbackTrans();
    datos_->SetConnection(anterior);
    if (ok) {
        DespuesDeConfirmar();
        return true;
    }
    if (renglonEscrito) {
        // the row went back with the transaction: show it as it is now and
        // give the user back what he typed
        datos_->Requery();
        if (estado == QLatin1String("ALTA")) {
            datos_->Insert();
        } else if (!CamposLlave.isEmpty() &&
                   datos_->Locate(CamposLlave.join(';'),
                                  llave.size() == 1 ? llave.first() : QVariant(llave))) {
            if (estado == QLatin1String("MODIFICA"))
                datos_->Edit();
        }
        if (estado != QLatin1String("BAJA"))
            for (const auto& [campo, valor] : tecleado)
                datos_->FieldByName(campo).SetAsVariant(valor);
    }
    QString texto = TraduceErrorBD(error, codigo);
    // a required field left empty: the message names it and the focus
    // goes to its box
    QWidget* vacio = nullptr;
    if (const QString columna = falloRenglon ? ColumnaRequeridaBD(error) : QString();
        !columna.isEmpty() && !texto.isEmpty()) {
        for (auto it = edits_.cbegin(); it != edits_.cend() && !vacio; ++it)
            if (it.value().compare(columna, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de columna
                vacio = it.key();
        for (auto it = casillas_.cbegin(); it != casillas_.cend() && !vacio; ++it)
            if (it.value().compare(columna, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de columna
                vacio = it.key();
        QString titulo;
        for (auto it = titulosCampos_.cbegin(); it != titulosCampos_.cend() && titulo.isEmpty(); ++it)
            if (it.key().compare(columna, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de columna
                titulo = it.value();
        if (titulo.isEmpty() && vacio)
            titulo = ui::LabelOf(vacio);
        if (!titulo.isEmpty())
            texto += QStringLiteral(": ") + titulo;
    }
    ui::Message(texto.isEmpty() ? error : texto, {}, ui::Icon::Error);
    if (vacio && vacio->isVisible() && vacio->isEnabled())
        MuestraCampo(vacio);
    return false;
}

// --- search by template -----------------------------------------------------------------

void TFrmCatalogo::Localiza()
{
    PageControl->setFocus();
    QStringList campos;
    QVariantList valores;
    for (int i = 0; i < datos_->FieldCount(); ++i) {
        const data::Field& f = datos_->Fields(i);
        if (f.IsCalculated() || f.IsNull())
            continue;
        bool criterio = false;
        switch (f.DataType()) {
        case data::FieldType::DateTime:
        case data::FieldType::Date: criterio = true; break;
        case data::FieldType::String:
        case data::FieldType::Memo: criterio = !f.AsString().isEmpty(); break;
        case data::FieldType::Integer:
        case data::FieldType::LargeInt:
        case data::FieldType::Float:
        case data::FieldType::Currency: criterio = f.AsFloat() >= 0; break;
        default: break;
        }
        if (criterio) {
            campos << f.FieldName();
            valores << f.AsVariant();
        }
    }
    datos_->Cancel();
    data::LocateOptions opciones;
    opciones.caseInsensitive = true;   // mayúsculas: búsqueda por el principio de lo tecleado, no una llave
    opciones.partialKey = true;
    // without any criterion there is nothing to look for
    const bool hallado =
        !campos.isEmpty() &&
        datos_->Locate(campos.join(';'), campos.size() == 1 ? valores.first() : QVariant(valores),
                       opciones);
    if (!hallado) {
        VuelveALlave();
        MuestraMensaje(QStringLiteral("Codigo no existente"));
    }
}

// --- Cancelar ------------------------------------------------------------------------------

QString TFrmCatalogo::ValorLlaveTecleado() const
{
    if (!datos_ || !datos_->Active() || CamposLlave.isEmpty())
        return {};
    return datos_->FieldByName(CamposLlave.first()).AsString();
}

void TFrmCatalogo::VuelveALlave()
{
    if (CamposLlave.isEmpty() || llaveAntesDeBuscar_.size() != CamposLlave.size())
        return;
    datos_->Locate(CamposLlave.join(';'), llaveAntesDeBuscar_.size() == 1
                                              ? llaveAntesDeBuscar_.first()
                                              : QVariant(llaveAntesDeBuscar_));
}

void TFrmCatalogo::sMnCancelarClick()
{
    const QString llave = ValorLlaveTecleado();
    const bool buscando = Estado == QLatin1String("BUSCANDO");
    Estado.clear();
    if (datos_->State() == data::DataSetState::Edit || datos_->State() == data::DataSetState::Insert)
        datos_->Cancel();
    if (buscando)
        VuelveALlave();
    HabilitaBotones(true);
    TextoAuditoria.clear();
    ReanudaTimer();
    AlCancelar(llave);
    MuestraRegistro();
}
