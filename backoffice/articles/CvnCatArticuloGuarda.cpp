// The article form's catalogue operations: new, edit, delete, accept and
// cancel. The checks and the kit price question run before the save; the
// master row, the change log, the main stock row with its audit and, for a
// deletion, every satellite row go in the base form's one transaction.
#include "backoffice/articles/CvnCatArticulo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnMovimientosOperaciones.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnTransaccion.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// RehusaOperacion gives this number to the base form as its security function, and
// GuardaExistenciaPrincipal files the audit entry under it.
constexpr int kFuncionModifica = 223;

// The lists show a code followed by its text, and the columns store the code: "03 Bebidas" gives
// "03". A blank entry gives an empty text, and a code with a space inside would be cut at it.
QString PrimeraPalabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

bool EsKit(const QString& eleccion)
{
    return TieneComponentes(PrimeraPalabra(eleccion));
}

QString SucursalMatriz()
{
    // Without the general data open the head office comes back empty, and the caller passes that
    // on as it is.
    if (!DMComun->DataGenerales || !DMComun->DataGenerales->Active())
        return {};
    return DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
}

// First text of a one-column answer on element 0; "" for none.
QString Texto(const QString& sql, const QList<QPair<QString, QVariant>>& parametros)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL(sql);
    for (const auto& [n, v] : parametros)
        q.SetParam(n, v);
    if (!q.Open() || q.IsEmpty())
        return {};
    return q.Fields(0).AsString();
}

} // namespace

// --- look-ups -----------------------------------------------------------------------------

bool TfrmCatArticulo::ArticuloExiste(const QString& codigo)
{
    return !Texto(QStringLiteral("SELECT cod_articulo FROM articulos_maestro WHERE cod_articulo = :c"),
                  {{QStringLiteral("c"), codigo.trimmed()}})
                .isEmpty();
}

// Every row of the article counts, whatever its branch or attributes, and so does a negative
// stock: -2 blocks a deletion just as 5 does.
bool TfrmCatArticulo::TieneExistencia(const QString& codigo)
{
    return !Texto(QStringLiteral("SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo = :c AND "
                                 "existencia <> 0"),
                  {{QStringLiteral("c"), codigo.trimmed()}})
                .isEmpty();
}

// The Revisa functions get their look-ups as a set of functions, so they can ask the database
// without knowing the form. Some of them capture the form, so the set must not outlive it.
ConsultasArticulo TfrmCatArticulo::Consultas()
{
    ConsultasArticulo c;
    // checked on every save: the values quoted into the text, one round trip
    // where a prepared statement takes three
    c.articuloConBarras = [](const QString& articulo, const QString& barras) {
        // The article itself is left out of the search. Its barcode may stand on several of its
        // own rows, one for each branch, and saving it unchanged must not count as a clash.
        return Texto("SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo <> " + data::Quote(articulo) +
                         " AND  cod_barras = " + data::Quote(barras),
                     {});
    };
    c.articuloConAlterno = [](const QString& articulo, const QString& alterno) {
        return Texto(QStringLiteral("SELECT cod_articulo FROM articulos_maestro WHERE cod_articulo<>:a AND "
                                    "cod_alterno=:b"),
                     {{QStringLiteral("a"), articulo}, {QStringLiteral("b"), alterno}});
    };
    c.existeFormaPago = [](const QString& pago) { return DMCorvanta->ExisteFormaPago(pago); };
    c.existeArticulo = [this](const QString& articulo) { return ArticuloExiste(articulo); };
    c.existePromocion = [](const QString& promocion) { return DMCorvanta->ExistePromocion(promocion); };
    c.descripcionArticulo = [](const QString& articulo) {
        QString descripcion;
        // An article that is not found gives an empty description, so the caller needs no separate
        // flag.
        return DMCorvanta->DescripcionArticulo(articulo, descripcion) ? descripcion : QString();
    };
    return c;
}

// --- starting an operation -------------------------------------------------------------------

bool TfrmCatArticulo::RehusaOperacion(Operacion op)
{
    FuncionSeguridad = kFuncionModifica;
    if (op == Operacion::Nuevo)
        DMComun->CargaGenerales();
    // The price before the edit is kept for two later comparisons: AntesDeRevisar dates the price
    // change by it, and DespuesDeConfirmar decides by it whether the kits need updating.
    if (op == Operacion::Editar)
        PrecioAlEditar = qryExistencia->Active() ? qryExistencia->FieldByName("precio_venta").AsFloat() : 0;
    // This early refusal spares the user the question; DespuesDelRenglon asks the same again
    // inside the transaction, where it counts.
    if (op == Operacion::Borrar && Datos()->Active() && !Datos()->IsEmpty() &&
        TieneExistencia(Datos()->FieldByName("cod_articulo").AsString())) {
        // stock at any branch: the rows would go with the article
        MuestraMensaje(QStringLiteral("No se puede borrar un artículo con existencia"));
        return true;
    }
    return false;
}

bool TfrmCatArticulo::DespuesDeIniciar(Operacion op)
{
    // The steps after the master row, the confirmation and the cancel all read the operation from
    // this copy. The other three fields belong to one operation, so nothing from the one before
    // may remain in them.
    estadoGuardado_ = Estado;
    corridaGenerada_.clear();
    precioDeKit_ = false;
    if (op == Operacion::Nuevo) {
        codigoNuevo_.clear();
        // The flag stays raised while code fills the controls and is lowered once the lists are
        // placed. Any new exit from this branch has to lower it too.
        mostrando_ = true;
        HabilitaControles();
        ReiniciaCombos();
        for (QComboBox* c : {cmbProveedor, cmbTieneComponentes})
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        for (QComboBox* c : cmbCatego)
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        FijaValorCasillas(QStringLiteral("N"));
        pagDetalle->setCurrentWidget(tabClasificacion);
        dbmObservaciones->clear();
        // the new article's stock row starts in memory
        AbreExistenciaPrincipal(QString());
        AbreSatelites(QString());
        HabilitaRejillas();
        MuestraImpuestosDepartamento();
        MuestraTotalComponentes();
        data::Query& d = *Datos();
        // The defaults go straight into the record, so the bound controls show them only after the
        // Refresh below.
        d.FieldByName("inventariable").SetAsString(QStringLiteral("S"));
        d.FieldByName("activo").SetAsString(QStringLiteral("S"));
        d.FieldByName("donde_se_vende").SetAsString(QStringLiteral("A"));
        d.FieldByName("aplica_descuento_clientes").SetAsString(QStringLiteral("S"));
        d.FieldByName("tipo_articulo").SetAsString(QStringLiteral("N"));
        d.FieldByName("impide_venta_bajo_costo").SetAsString(QStringLiteral("P"));
        d.FieldByName("modificado").SetAsString(QStringLiteral("S"));
        Ligas()->Refresh();
        // These lists are not bound to the record, so each is placed by the first letter of its
        // entries. The letters must agree with the defaults set above: at the save
        // AsignaClasificacion writes the list's entry over the column. If no entry begins with the
        // letter, the selection stays where it was.
        const auto coloca = [](QComboBox* c, QChar letra) {
            for (int i = 0; i < c->count(); ++i)
                if (c->itemText(i).trimmed().startsWith(letra)) {
                    c->setCurrentIndex(i);
                    return;
                }
        };
        coloca(cmbDondeSeVende, QLatin1Char('A'));
        coloca(cmbDescuentoClientes, QLatin1Char('S'));
        coloca(cmbTipoArticulo, QLatin1Char('N'));
        coloca(cmbVentaBajoCosto, QLatin1Char('P'));
        mostrando_ = false;
        dbeClave->setEnabled(true);
        imgArticulo->hide();
        dbeClave->setFocus();
    } else if (op == Operacion::Editar) {
        HabilitaControles();
        // An edit cannot change the code. The stock and satellite rows are keyed by it, and
        // DespuesDeConfirmar relies on its staying the same.
        dbeClave->setEnabled(false);
        if (edtCodigoBarras->isEnabled())
            edtCodigoBarras->setFocus();
    }
    return true;
}

// --- the new code --------------------------------------------------------------------------

bool TfrmCatArticulo::dbeClaveExit()
{
    // The code is checked only while a new article is being typed; in an edit or while browsing
    // the box can be left freely.
    if (Estado != QLatin1String("ALTA") || !dbeClave->isEnabled())
        return true;
    const QString codigo = dbeClave->text().trimmed();
    // an empty code the save finds is its own check's, after the grids' rows
    if (codigo.isEmpty() && RevisandoAlGuardar())
        return true;
    if (codigo.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe seleccionar la clave del artículo."));
        dbeClave->setFocus();
        return false;
    }
    // A code already in use is emptied together with the short description, and the focus stays in
    // the box. Returning before CreaExistenciaSucursal matters here, since that method deletes the
    // stock rows of the code it is given.
    if (ArticuloExiste(codigo)) {
        MuestraMensaje("El código " + codigo + " ya fue utilizado en otro artículo");
        Datos()->FieldByName("cod_articulo").SetAsString(QString());
        Datos()->FieldByName("descripcion_corta").SetAsString(QString());
        Ligas()->Refresh();
        dbeClave->setFocus();
        return false;
    }
    // Leaving the box again with the same code must not start over, because that would delete the
    // stock row and reopen the satellites. Only a different code gets new rows.
    if (!MismoCodigo(codigo, codigoNuevo_))
        CreaExistenciaSucursal();
    CierraPuertoScanner();
    return true;
}

// The new code's main stock row, written when the code is left. Rows of
// that code left by an earlier article of the same code go first.
void TfrmCatArticulo::CreaExistenciaSucursal()
{
    const QString codigo = dbeClave->text().trimmed();
    data::Connection& c = *DMComun->Conexion0();
    // If a transaction is already open the work joins it, and its owner commits or rolls back.
    // This method ends only a transaction it began itself.
    const bool propia = !c.InTransaction();
    if (propia && !c.BeginTrans())
        return;
    QString error;
    // Typing A1, leaving the box and then changing to A2 deletes the rows written for A1 and
    // creates the one for A2. If A1 has become a stored article in the meantime, its rows stay.
    bool ok = true;
    // a code typed before and changed since is not an article either
    if (!codigoNuevo_.isEmpty() && !ArticuloExiste(codigoNuevo_))
        ok = BorraDatosArticulo(c, codigoNuevo_, error);
    ok = ok && EjecutaEn(c, "DELETE FROM articulos_existencias  WHERE cod_articulo = " + data::Quote(codigo), error) &&
         EjecutaEn(c, "INSERT INTO articulos_existencias (cod_articulo, sucursal) VALUES(" + data::Quote(codigo) +
                          "," + data::Quote(gSucursal) + ")",
                   error);
    // A commit that fails also turns ok to false and takes its text from the connection, so it is
    // reported like a failed statement.
    if (propia)
        ok = ok ? c.CommitTrans() || (error = c.LastError(), false) : (c.RollbackTrans(), false);
    if (!ok) {
        ui::Message(error, {}, ui::Icon::Error);
        return;
    }
    // The code is remembered only after the rows are in. After a failure the old value remains,
    // and leaving the box with the new code tries again.
    codigoNuevo_ = codigo;
    // rows of a code typed before went with it
    AbreSatelites(codigo);
    // The stock row held in memory began without a code and gets it here. A row already being
    // edited is not put in edit a second time.
    if (qryExistencia->Active() && !qryExistencia->IsEmpty()) {
        const bool editando = qryExistencia->State() != data::DataSetState::Browse;
        if (!editando)
            qryExistencia->Edit();
        qryExistencia->FieldByName("cod_articulo").SetAsString(codigo);
    }
}

// --- accept --------------------------------------------------------------------------------

void TfrmCatArticulo::DeclaraRevisiones()
{
    // Each rule answers true to let the article pass; otherwise it leaves a message and the
    // control to go to. ReglaArticulo wraps the plain Revisa functions, which see typed values and
    // look-ups but no controls.
    Revisiones = {
        // a grid that refused its pending row showed why; the article waits
        Regla([this](QString&, QWidget*& control) {
            control = rejillaRehusada_;
            return !rejillaRehusada_;
        }),
        Requerido("cod_articulo", dbeClave, QString::fromUtf8(kArticuloSinCodigo)),
        ReglaArticulo(RevisaSeparadorArticulo),
        Requerido("descripcion_corta", dbeDescCorta, QString::fromUtf8(kArticuloSinDescripcionCorta)),
        Requerido("descripcion_larga", dbeDescLarga, QString::fromUtf8(kArticuloSinDescripcionLarga)),
        ReglaArticulo(RevisaDepartamentoArticulo),
        ReglaArticulo(RevisaIvaArticulo),
        ReglaArticulo(RevisaDiasEntregaArticulo),
        ReglaArticulo(RevisaBarrasArticulo),
        ReglaArticulo(RevisaAlternoArticulo),
        ReglaArticulo(RevisaMonedaArticulo),
        Duplicado({"cod_articulo"}, dbeClave, QString::fromUtf8(kArticuloRegistrado),
                  [this](const QStringList& k) { return ArticuloExiste(k[0]); },
                  {"cod_articulo", "descripcion_corta", "descripcion_larga"}),
        ReglaArticulo(RevisaPromocionArticulo),
        ReglaArticulo(RevisaPromocionFijaArticulo),
        // stored whole or refused, never cut to the column
        Regla([this](QString& mensaje, QWidget*& control) {
            // The text is measured from the control because it reaches the record later, in
            // EscribeControlesNoLigados. The limit is the size the column itself reports.
            mensaje = RevisaAnchoTexto(QStringLiteral("Observaciones"), dbmObservaciones->toPlainText(),
                                       Datos()->FieldByName("observaciones").Size());
            if (!mensaje.isEmpty())
                control = dbmObservaciones;
            return mensaje.isEmpty();
        }),
    };
}

void TfrmCatArticulo::AntesDeRevisar()
{
    // Pending grid rows are written before any check runs. The grid that refuses its row is kept
    // here, and the first rule in DeclaraRevisiones stops the save on it.
    rejillaRehusada_ = GrabaRenglonesPendientes();
    // A price that differs from the one at the start of the edit sets the change date to today: 10
    // changed to 12 does, 10 left alone does not. The date goes to the database from this control,
    // in GuardaExistenciaPrincipal.
    if (Estado == QLatin1String("MODIFICA") && qryExistencia->Active() &&
        qryExistencia->FieldByName("precio_venta").AsFloat() != PrecioAlEditar)
        dtpCambioPrecio->setDate(HoyReloj());
    // the IVA the checks read is the chosen department's
    MuestraImpuestosDepartamento();
}

// The values come from two places: bound master columns from the record, and the barcode,
// promotions, department and IVA from their controls. A check that needs another value has to take
// it from where the typed one lives.
DatosArticulo TfrmCatArticulo::DatosTecleados() const
{
    const data::Query& d = *Datos();
    DatosArticulo a;
    a.alta = Estado == QLatin1String("ALTA");
    a.codigo = d.FieldByName("cod_articulo").AsString();
    a.separador = DMComun->DataGenerales && DMComun->DataGenerales->Active()
                      ? DMComun->DataGenerales->FieldByName("separador_articulos").AsString()
                      : QString();
    a.descripcionCorta = d.FieldByName("descripcion_corta").AsString();
    a.descripcionLarga = d.FieldByName("descripcion_larga").AsString();
    // The index is -1 when no department is chosen, which an empty text alone would not tell apart
    // from a blank entry.
    a.indiceDepartamento = cmbCatego[0]->currentIndex();
    a.iva = edtIva->text();
    a.diasEntrega = d.FieldByName("dias_entrega").AsInteger();
    a.codigoBarras = edtCodigoBarras->text().trimmed();
    a.codigoAlterno = d.FieldByName("cod_alterno").AsString().trimmed();
    a.moneda = d.FieldByName("moneda").AsString();
    a.promocion = edtPromocion->text();
    a.promocionFija = edtPromocionFija->text();
    return a;
}

TFrmCatalogo::Revision TfrmCatArticulo::ReglaArticulo(RevisionArticulo revisa)
{
    return Regla([this, revisa](QString& mensaje, QWidget*& control) {
        // The values are gathered afresh for each rule, so a column emptied by one refusal is
        // already empty when the checks run again.
        const FallaArticulo f = revisa(DatosTecleados(), Consultas());
        if (!f.Falla())
            return true;
        mensaje = f.mensaje;
        data::Query& d = *Datos();
        const auto vacia = [this, &d](const char* campo) {
            d.FieldByName(QString::fromLatin1(campo)).SetAsString(QString());
            Ligas()->Refresh();
        };
        // The barcode and both promotions belong to the stock row, which has its own query and its
        // own bindings. That row may still be in browse, so it is put in edit before the column is
        // emptied.
        const auto vaciaExistencia = [this](const char* campo) {
            if (qryExistencia->State() == data::DataSetState::Browse)
                qryExistencia->Edit();
            qryExistencia->FieldByName(QString::fromLatin1(campo)).SetAsString(QString());
            ligasExistencia_->Refresh();
        };
        switch (f.campo) {
        case CampoArticulo::Codigo: control = dbeClave; break;
        case CampoArticulo::DescripcionCorta: control = dbeDescCorta; break;
        case CampoArticulo::DescripcionLarga: control = dbeDescLarga; break;
        // The page is brought to the front first, so that the control which gets the focus is in
        // view. The wrong choice is left as it is; most other cases empty theirs.
        case CampoArticulo::Departamento:
            pagDetalle->setCurrentWidget(tabClasificacion);
            control = cmbCatego[0];
            break;
        case CampoArticulo::DiasEntrega:
            d.FieldByName("dias_entrega").SetAsInteger(0);
            Ligas()->Refresh();
            pagDetalle->setCurrentWidget(tabPrecio);
            control = dbeDiasEntrega;
            break;
        case CampoArticulo::CodigoBarras:
            vaciaExistencia("cod_barras");
            control = edtCodigoBarras;
            break;
        case CampoArticulo::CodigoAlterno:
            vacia("cod_alterno");
            control = edtCodigoAlterno;
            break;
        case CampoArticulo::Moneda:
            pagDetalle->setCurrentWidget(tabPrecio);
            vacia("moneda");
            control = dbeMoneda;
            break;
        case CampoArticulo::Promocion:
            vaciaExistencia("cod_promocion");
            control = edtPromocion;
            break;
        case CampoArticulo::PromocionFija:
            vaciaExistencia("cod_promocion_fija");
            control = edtPromocionFija;
            break;
        case CampoArticulo::Ninguno: break;
        }
        return false;
    });
}

// After the checks: the questions that may change what is saved.
bool TfrmCatArticulo::Valida(QString&, QWidget*&)
{
    if (gEsFarmacia) {
        QString promocion, error;
        const double precio = qryExistencia->FieldByName("precio_venta").AsFloat();
        RangoPromocionImportacion(PrimeraPalabra(cmbProveedor->currentText()), PrimeraPalabra(cmbCatego[0]->currentText()),
                                  PrimeraPalabra(cmbCatego[1]->currentText()), PrimeraPalabra(cmbCatego[2]->currentText()),
                                  PrimeraPalabra(cmbCatego[3]->currentText()), PrimeraPalabra(cmbCatego[4]->currentText()),
                                  PrimeraPalabra(cmbCatego[5]->currentText()), precio, promocion, error);
        // The question comes up only when a promotion was found for the price and it is not the
        // one already typed. Accepting the one suggested therefore does not bring the question
        // back at the next save.
        if (!promocion.isEmpty() && promocion != edtPromocion->text().trimmed() &&
            PreguntaSN(0, "El Precio de " + FormateaNumero(gFormatoMoneda, precio).trimmed() +
                              " esta asignado a la promoción " + promocion + "\r\n" +
                              "Desea asignar esta promoción a este artículo ?", ui::Answer::Yes)) {
            if (qryExistencia->State() == data::DataSetState::Browse)
                qryExistencia->Edit();
            qryExistencia->FieldByName("cod_promocion").SetAsString(promocion);
            ligasExistencia_->Refresh();
        }
    }

    // the kit's price: asked here, before anything is written
    precioDeKit_ = false;
    // The totals are refreshed before they are compared, as the components may have changed since
    // they were last shown.
    if (EsKit(cmbTieneComponentes->currentText())) {
        MuestraTotalComponentes();
        const double precio = qryExistencia->FieldByName("precio_venta").AsFloat();
        // Both amounts are compared at two decimals, so 10.001 against 10.00 raises no question
        // while 10.01 does. The answer is only noted here; GuardaExistenciaPrincipal applies it to
        // the price.
        if (RedondeaDecimales(2, TotalPrecioKit) != RedondeaDecimales(2, precio) &&
            PreguntaSN(0, QStringLiteral("Desea cambiar el precio con el importe de los componentes ?"), ui::Answer::Yes))
            precioDeKit_ = true;
    }
    return true;
}

void TfrmCatArticulo::AsignaClasificacion()
{
    data::Query& d = *Datos();
    const auto escribe = [&d](QComboBox* c, const char* campo) {
        const QString valor = PrimeraPalabra(c->currentText());
        data::Field& f = d.FieldByName(QString::fromLatin1(campo));
        // a list that shows no entry (a stored code it does not offer, such
        // as a kind whose feature is off) leaves its column as it is
        if (c->currentIndex() < 0 && !f.IsNull())
            return false;
        // A null column is written whatever the entry says, and it counts as a change. That is how
        // a new article's department brings its taxes along.
        if (f.IsNull() || f.AsString() != valor) {
            f.SetAsString(valor);
            return true;
        }
        return false;
    };
    escribe(cmbProveedor, "cod_provedor");
    static const char* const categorias[6] = {"cod_cate1", "cod_cate2", "cod_cate3", "cod_cate4", "cod_cate5",
                                              "cod_cate6"};
    // the taxes come from the department only when it is set or changed
    if (escribe(cmbCatego[0], categorias[0])) {
        // An article whose tax codes differ from its department's keeps them through an edit that
        // leaves the department alone.
        QString iva, textoIva, ieps, textoIeps;
        DMCorvanta->ImpuestosDepartamento(Departamento(), iva, textoIva, ieps, textoIeps);
        if (d.FieldByName("cod_iva").AsString() != iva || d.FieldByName("cod_iva").IsNull())
            d.FieldByName("cod_iva").SetAsString(iva);
        if (d.FieldByName("cod_ieps").AsString() != ieps || d.FieldByName("cod_ieps").IsNull())
            d.FieldByName("cod_ieps").SetAsString(ieps);
    }
    // The count starts at 1 because the department, element 0, was written above together with its
    // taxes.
    for (int i = 1; i < 6; ++i)
        escribe(cmbCatego[i], categorias[i]);
    escribe(cmbVentaBajoCosto, "impide_venta_bajo_costo");
    escribe(cmbDondeSeVende, "donde_se_vende");
    escribe(cmbTieneComponentes, "tiene_componentes");
    escribe(cmbDescuentoClientes, "aplica_descuento_clientes");
    escribe(cmbTipoArticulo, "tipo_articulo");
}

void TfrmCatArticulo::EscribeControlesNoLigados()
{
    // A deletion has nothing to collect from the controls, so the record is touched only for a new
    // or an edited article.
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    AsignaClasificacion();
    data::Query& d = *Datos();
    const QString observaciones = dbmObservaciones->toPlainText();
    if (d.FieldByName("observaciones").AsString() != observaciones)
        d.FieldByName("observaciones").SetAsString(observaciones);
    d.FieldByName("modificado").SetAsString(QStringLiteral("S"));
}

bool TfrmCatArticulo::EjecutaEn(data::Connection& conexion, const QString& sql, QString& error)
{
    return EjecutaComando(conexion, sql, error);
}

// Runs ahead of the master row's write and leaves the trimmed code in codigoGuardado_, from which
// DespuesDelRenglon and GuardaExistenciaPrincipal take it.
bool TfrmCatArticulo::AntesDelRenglon(data::Connection&, QString&)
{
    // a deleted row moves the cursor on: the code is taken before
    codigoGuardado_ = Datos()->FieldByName("cod_articulo").AsString().trimmed();
    return true;
}

// Completes the save after the master row, on the same connection and so in the same transaction.
// A false answer with its error refuses the whole save. A deletion checks the stock again and
// removes the satellite rows; anything else writes the main stock row.
bool TfrmCatArticulo::DespuesDelRenglon(data::Connection& conexion, QString& error)
{
    const QString codigo = codigoGuardado_;
    if (estadoGuardado_ == QLatin1String("BAJA")) {
        // stock may have come meanwhile: the rows go only without it
        data::Query q(&conexion);
        q.SetSQL(QStringLiteral("SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo = :c AND "
                                "existencia <> 0"));
        q.SetParam(QStringLiteral("c"), codigo);
        // A query that fails stops the deletion with its own error; it must not pass for an
        // article without stock.
        if (!q.Open()) {
            error = q.LastError();
            return false;
        }
        if (!q.IsEmpty()) {
            error = QStringLiteral("No se puede borrar un artículo con existencia");
            return false;
        }
        // The change log gets "B" for a deletion and "A" for both a new and an edited article.
        DMComun->RegistraArticuloModificado(codigo, QStringLiteral("B"));
        return BorraDatosArticulo(conexion, codigo, error);
    }
    DMComun->RegistraArticuloModificado(codigo, QStringLiteral("A"));
    return GuardaExistenciaPrincipal(conexion, error);
}

// Writes the stock row of this branch that has no attributes, creating it if need be, and audits
// what changed. The edited values are taken from qryExistencia and the dates from their controls.
bool TfrmCatArticulo::GuardaExistenciaPrincipal(data::Connection& conexion, QString& error)
{
    const QString codigo = codigoGuardado_;
    data::Query& e = *qryExistencia;
    if (e.State() == data::DataSetState::Browse)
        e.Edit();
    e.FieldByName("cod_articulo").SetAsString(codigo);
    // A kit's costs are taken from its components at every save. Its price follows them only if
    // the user agreed in Valida; otherwise the typed price stands.
    if (EsKit(cmbTieneComponentes->currentText())) {
        if (precioDeKit_)
            e.FieldByName("precio_venta").SetAsFloat(TotalPrecioKit);
        e.FieldByName("costo_promedio").SetAsFloat(TotalCostoPromedioKit);
        e.FieldByName("costo_ultima_entrada").SetAsFloat(TotalCostoUltimaKit);
        e.FieldByName("costo_reposicion").SetAsFloat(TotalCostoReposicionKit);
    }
    // the row of a new code whose box was never left
    data::Query existe(&conexion);
    // The two empty attributes single out the article's main row; the rows of a generated run
    // carry attributes of their own and are not touched here.
    existe.SetSQL("SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo = " + data::Quote(codigo) +
                  " AND sucursal = " + data::Quote(gSucursal) + " AND cod_atributo1 = '' AND cod_atributo2 = ''");
    if (!existe.Open()) {
        error = existe.LastError();
        return false;
    }
    // The insert gives only code and branch, and the UPDATE below fills in the rest. It finds the
    // new row by its empty attributes, so those columns must default to '' and not to null.
    if (existe.IsEmpty() &&
        !EjecutaEn(conexion, "INSERT INTO articulos_existencias (cod_articulo, sucursal) VALUES(" +
                                 data::Quote(codigo) + "," + data::Quote(gSucursal) + ")",
                   error))
        return false;
    // Dates travel as year/month/day text, and the statement opens with PrefijoFormatoFecha for
    // the kind of database. The two have to agree, so change them together.
    const auto fecha = [](QDateEdit* d) { return data::Quote(d->date().toString(QStringLiteral("yyyy/MM/dd"))); };
    const auto numero = [&e](const char* campo) {
        return NumeroATextoSQL(e.FieldByName(QString::fromLatin1(campo)).AsFloat());
    };
    // The stock limits are rounded to four decimals, so 1.23456 is stored as 1.2346. The price
    // goes through numero instead, without rounding.
    const auto cuatro = [&e](const char* campo) {
        return NumeroATextoSQL(RedondeaDecimales(4, e.FieldByName(QString::fromLatin1(campo)).AsFloat()));
    };
    const auto texto = [&e](const char* campo) {
        return data::Quote(e.FieldByName(QString::fromLatin1(campo)).AsString().trimmed());
    };
    // the costs go in the same statement
    movimientos::TCostosFila costos;
    costos.costoPromedio = e.FieldByName("costo_promedio").AsFloat();
    costos.costoUltimaEntrada = e.FieldByName("costo_ultima_entrada").AsFloat();
    costos.costoReposicion = e.FieldByName("costo_reposicion").AsFloat();
    const QString sql =
        PrefijoFormatoFecha(int(conexion.DatabaseKind())) + " UPDATE articulos_existencias" +
        " SET cod_barras = " + texto("cod_barras") + "," + " cod_promocion = " + texto("cod_promocion") + "," +
        " cod_promocion_fija = " + texto("cod_promocion_fija") + "," + " fecha_ultima_entrada = " + fecha(dtpEntrada) +
        "," + " fecha_ultima_salida = " + fecha(dtpSalida) + "," + " fecha_ultima_venta = " + fecha(dtpVenta) + "," +
        " fecha_ultima_compra = " + fecha(dtpCompra) + "," + " fecha_ultimo_cambio_precio = " +
        fecha(dtpCambioPrecio) + "," + " maximo = " + cuatro("maximo") + "," + " reorden = " + cuatro("reorden") +
        "," + " loc_fisica1= " + texto("loc_fisica1") + "," + " loc_fisica2= " + texto("loc_fisica2") + "," +
        " precio_venta = " + numero("precio_venta") + "," + movimientos::AsignaCostosFila(costos) +
        " WHERE cod_articulo = " + data::Quote(codigo) +
        " AND  sucursal = " + data::Quote(gSucursal) + " AND  cod_atributo1 = " + "''" + " AND cod_atributo2 = " + "''";
    if (!EjecutaEn(conexion, sql, error))
        return false;
    // The changes are collected while the row is still unposted, since DespuesDeConfirmar posts it
    // after the commit. A save that changed nothing in the stock row leaves no audit entry.
    QString cambios;
    DMComun->CamposModificados(e, cambios);
    if (!cambios.trimmed().isEmpty()) {
        QString datos = "Artículo: " + codigo + " " + cambios;
        RegistraAuditoria(kFuncionModifica, gUsuario, QStringLiteral("M"), datos);
    }
    return true;
}

// Every satellite row of the code, each supplier row announced to the head
// office as removed. Articles that still exist keep theirs: callers check.
bool TfrmCatArticulo::BorraDatosArticulo(data::Connection& conexion, const QString& codigo, QString& error)
{
    // The suppliers are read before the deletes, which empty the very table they come from. The
    // list is then used to announce each one.
    QStringList proveedores;
    {
        data::Query q(&conexion);
        q.SetSQL(QStringLiteral("SELECT cod_provedor FROM provedores_costos WHERE cod_articulo_base = :c"));
        q.SetParam(QStringLiteral("c"), codigo);
        if (!q.Open()) {
            error = q.LastError();
            return false;
        }
        for (q.First(); !q.Eof(); q.Next())
            proveedores << q.Fields(0).AsString();
    }
    const QString c = data::Quote(codigo);
    // The tables do not share one key name: components and supplier costs go by cod_articulo_base,
    // the others by cod_articulo. The first failure stops the run, and whoever owns the
    // transaction undoes what went before.
    for (const QString& sql : {"DELETE FROM articulos_existencias  WHERE cod_articulo = " + c,
                               "DELETE FROM articulos_componentes  WHERE cod_articulo_base = " + c,
                               "DELETE FROM articulos_precios_variables  WHERE cod_articulo = " + c,
                               "DELETE FROM articulos_series  WHERE cod_articulo = " + c,
                               "DELETE FROM provedores_costos WHERE cod_articulo_base = " + c,
                               "DELETE FROM articulos_genericos WHERE cod_articulo = " + c})
        if (!EjecutaEn(conexion, sql, error))
            return false;
    const QString matriz = SucursalMatriz();
    // The announcements wait until every delete has worked. A blank supplier code is passed over,
    // as it names no supplier.
    for (const QString& p : proveedores)
        if (!p.trimmed().isEmpty())
            DMComun->RegistraModificacion(QStringLiteral("prco"), codigo, p, QStringLiteral("B"), matriz);
    return true;
}

void TfrmCatArticulo::DespuesDeConfirmar()
{
    // The price comparison has to come before estadoGuardado_ is cleared a few lines down, or no
    // edit would be recognised.
    const bool cambioPrecio = estadoGuardado_ == QLatin1String("MODIFICA") && qryExistencia->Active() &&
                              qryExistencia->FieldByName("precio_venta").AsFloat() != PrecioAlEditar;
    // an edit keeps the code, and each satellite row was written as it was typed
    satelitesVigentes_ = estadoGuardado_ == QLatin1String("MODIFICA");
    estadoGuardado_.clear();
    codigoNuevo_.clear();
    corridaGenerada_.clear();
    precioDeKit_ = false;
    if (qryExistencia->Active() && qryExistencia->State() != data::DataSetState::Browse)
        qryExistencia->Post();
    // the base form clears its state next and shows the record
    refrescaTrasGuardar_ = true;
    actualizaKits_ = cambioPrecio;
}

// --- cancel --------------------------------------------------------------------------------

QList<QPair<QString, QString>> TfrmCatArticulo::QuitaCorridaGenerada()
{
    // The list is taken out and emptied in one step, so a second call finds nothing to remove.
    const auto pares = std::exchange(corridaGenerada_, {});
    if (pares.isEmpty() || articuloCorrida_.isEmpty())
        return {};
    data::Connection& c = *DMComun->Conexion0();
    // Delete and later check share this condition, so both speak of exactly the same row: article,
    // branch and both attributes.
    const auto donde = [this](const QPair<QString, QString>& par) {
        return " WHERE cod_articulo = " + data::Quote(articuloCorrida_) + " AND sucursal = " + data::Quote(gSucursal) +
               " AND cod_atributo1 = " + data::Quote(par.first) + " AND cod_atributo2 = " + data::Quote(par.second);
    };
    QString error;
    const bool ok = EnTransaccion(c, error, [&] {
        // The stock condition is part of the DELETE itself, so a row that has just received stock
        // is skipped without a separate look beforehand.
        for (const auto& par : pares)
            if (!EjecutaEn(c, "DELETE FROM articulos_existencias" + donde(par) + " AND existencia = 0", error))
                return false;
        return true;
    });
    if (!ok)
        ui::Message(error, {}, ui::Icon::Error);
    // a row that got stock meanwhile (a transfer) is the stock's: it stays
    QList<QPair<QString, QString>> quedan;
    for (const auto& par : pares) {
        data::Query q(&c);
        q.SetSQL("SELECT existencia FROM articulos_existencias" + donde(par));
        if (q.Open() && !q.IsEmpty())
            quedan << par;
    }
    return quedan;
}

// Undoes what the operation wrote before it was accepted: first the rows of a generated run, then,
// for a new article, all rows of its codes. The stored article is shown again at the end.
void TfrmCatArticulo::AlCancelar(const QString& llaveTecleada)
{
    const auto quedan = QuitaCorridaGenerada();
    // Noted now because estadoGuardado_ is cleared before the deletion of the new article's rows
    // needs it.
    const bool alta = estadoGuardado_ == QLatin1String("ALTA");
    // the record's axes are the stored ones again: rows of the run that
    // stay under other axes are said, with how to keep the run's axes (an
    // addition's rows all go below)
    if (!alta && !quedan.isEmpty() && Datos()->Active() && !Datos()->IsEmpty() &&
        (Datos()->FieldByName("cod_subcate1").AsString().trimmed() != ejesCorrida_.first.trimmed() ||
         Datos()->FieldByName("cod_subcate2").AsString().trimmed() != ejesCorrida_.second.trimmed())) {
        QStringList textos;
        // With a single axis the second attribute is blank, and the outer trim drops the space
        // left over: "M" and "" give "M".
        for (const auto& [atributo1, atributo2] : quedan)
            textos << (atributo1.trimmed() + " " + atributo2.trimmed()).trimmed();
        MuestraMensaje("Los renglones de la corrida con existencia se conservan: " + textos.join(QStringLiteral(", ")) +
                       ".\r\nEl artículo no guarda los atributos de la corrida; para guardarlos, genérela de nuevo "
                       "y acepte.");
    }
    estadoGuardado_.clear();
    QStringList codigos;
    if (alta) {
        // Two codes may be involved: the one in the box at the cancel and the one whose rows were
        // created. With A1 left and A2 typed but not yet left, both are candidates. Empty codes
        // are dropped, as on a cancel before anything was typed.
        codigos << llaveTecleada.trimmed() << codigoNuevo_;
        codigos.removeAll(QString());
        codigos.removeDuplicates();
    }
    codigoNuevo_.clear();
    // what this addition wrote goes; an existing article typed as the code
    // keeps every row
    QStringList borrables;
    for (const QString& c : codigos)
        if (!ArticuloExiste(c))
            borrables << c;
    if (!borrables.isEmpty()) {
        data::Connection& c = *DMComun->Conexion0();
        // As in CreaExistenciaSucursal, a transaction already open is joined and left for its
        // owner to end.
        const bool propia = !c.InTransaction();
        QString error;
        bool ok = !propia || c.BeginTrans();
        if (!ok)
            error = c.LastError();
        // After the first failure ok keeps the remaining codes from being tried, so either all of
        // them are cleared or, in a transaction of its own, none.
        for (const QString& codigo : borrables)
            ok = ok && BorraDatosArticulo(c, codigo, error);
        if (propia && ok && !c.CommitTrans()) {
            ok = false;
            error = c.LastError();
        }
        if (!ok) {
            if (propia)
                c.RollbackTrans();
            ui::Message(error, {}, ui::Icon::Error);
        }
    }
    // The display comes last, so it reads the tables after the rows are gone.
    HabilitaControles();
    MuestraDatosArticulo();
}
