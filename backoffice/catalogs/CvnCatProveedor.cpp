#include "backoffice/catalogs/CvnCatProveedor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/startup/CvnTipos.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kFuncionModifica = 221;

QString SucursalMatriz()
{
    return DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()
               ? DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString()
               : QString();
}

bool Ejecuta(data::Connection& con, const QString& sql, QString& error)
{
    if (con.Execute(sql))
        return true;
    error = con.LastError();
    return false;
}

} // namespace

TfrmCatProveedor::TfrmCatProveedor(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatProveedor");
    setWindowTitle(QStringLiteral("Catálogo de Proveedores"));
    if (gEsFarmacia && DMComun) {
        // blank rows the settings grids may have left behind
        QString error;
        for (const char* tabla : {"importacion_descuentos", "importacion_excepciones",
                                  "importacion_excepciones_rangos_promociones"})
            DMComun->EjecutaSQL(false, false,
                                QStringLiteral("DELETE FROM ") + tabla + " where id_categoria=" +
                                    data::Quote(QString()),
                                error);
    }
    Tabla = QStringLiteral("provedores_maestro");
    CamposLlave = {QStringLiteral("cod_provedor")};
    ConsultaBase = QStringLiteral("select * from provedores_maestro order by cod_provedor");
    FuncionSeguridad = kFuncionModifica;
    FuncionAuditoria = kFuncionModifica;

    dbeClave = EditMayusculas("dbeClave", "cod_provedor", 6);
    dbeNombre = EditMayusculas("dbeNombre", "nombre", 60);
    auto texto = [this](const char* nombre, const char* campo, int ancho) {
        QLineEdit* e = EditTexto(nombre, campo);
        e->setMaxLength(ancho);
        return e;
    };
    dbeDireccion = texto("dbeDireccion", "direccion", 60);
    dbeColonia = texto("dbeColonia", "colonia", 60);
    dbeCiudad = texto("dbeCiudad", "ciudad", 60);
    dbeCodPostal = texto("dbeCodPostal", "cod_postal", 5);
    dbeRFC = EditMayusculas("dbeRFC", "rfc", 15);
    DBEdit1 = EditMayusculas("DBEdit1", "cuenta_poliza", 20);
    dbeDiasCredito = texto("dbeDiasCredito", "dias_credito", 6);
    dbeDiasCredito->setValidator(new QIntValidator(0, 99999, dbeDiasCredito));
    dbeFax = texto("dbeFax", "fax", 30);
    dbeContacto1 = texto("dbeContacto1", "contacto1", 60);
    dbeEmail1 = texto("dbeEmail1", "email", 180);
    dbeTelefono1 = texto("dbeTelefono1", "telefono", 30);
    dbeContacto2 = texto("dbeContacto2", "contacto2", 60);
    dbeEmail2 = texto("dbeEmail2", "email2", 180);
    dbeTelefono2 = texto("dbeTelefono2", "telefono2", 30);
    dbeContacto3 = texto("dbeContacto3", "contacto3", 60);
    dbeEmail3 = texto("dbeEmail3", "email3", 180);
    dbeTelefono3 = texto("dbeTelefono3", "telefono3", 30);
    AgregaRenglon(QStringLiteral("Clave:"), dbeClave);
    AgregaRenglon(QStringLiteral("Nombre:"), dbeNombre);
    AgregaRenglon(QStringLiteral("Dirección:"), dbeDireccion);
    AgregaRenglon(QStringLiteral("Colonia:"), dbeColonia);
    AgregaRenglon(QStringLiteral("Ciudad:"), dbeCiudad);
    AgregaRenglon(QStringLiteral("Código Postal:"), dbeCodPostal);
    AgregaRenglon(QStringLiteral("RFC:"), dbeRFC);
    AgregaRenglon(QStringLiteral("Cuenta Compras:"), DBEdit1);
    AgregaRenglon(QStringLiteral("Días de Crédito:"), dbeDiasCredito);
    AgregaRenglon(QStringLiteral("Fax:"), dbeFax);
    AgregaRenglon(QStringLiteral("Contacto1 Nombre"), dbeContacto1);
    AgregaRenglon(QStringLiteral("Contacto1 eMail"), dbeEmail1);
    AgregaRenglon(QStringLiteral("Contacto1 Teléfonos:"), dbeTelefono1);
    AgregaRenglon(QStringLiteral("Contacto2 Nombre"), dbeContacto2);
    AgregaRenglon(QStringLiteral("Contacto2 eMail"), dbeEmail2);
    AgregaRenglon(QStringLiteral("Contacto2 Teléfonos:"), dbeTelefono2);
    AgregaRenglon(QStringLiteral("Contacto3 Nombre"), dbeContacto3);
    AgregaRenglon(QStringLiteral("Contacto3 eMail"), dbeEmail3);
    AgregaRenglon(QStringLiteral("Contacto3 Teléfonos:"), dbeTelefono3);
    // F2 on the key only looks suppliers up; the choice is not copied
    ConsultaF2(dbeClave, [this] {
        QString codigo = dbeClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                      QStringLiteral("provedores_maestro"), codigo, descripcion);
    });
    ConsultaF2(DBEdit1, [this] { ConsultaCuenta(); });
    dbeClave->installEventFilter(this);

    rango = CreaRango(QStringLiteral("Todos los proveedores"), QStringLiteral("Provedor Inicial:"),
                      QStringLiteral("Provedor Final:"), QStringLiteral("Proveedor"));
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            LlenaFiltroReporte();
    });
    Inicia(DMCorvanta->qryProveedor.get());
    LlenaFiltroReporte();
}

void TfrmCatProveedor::LlenaFiltroReporte()
{
    LlenaRango(rango, *DMCorvanta->qryTemp,
               QStringLiteral("select cod_provedor, nombre from provedores_maestro order by cod_provedor"));
}

QString TfrmCatProveedor::TextoAuditoriaRegistro() const
{
    return "Provedor: " + Datos()->FieldByName("cod_provedor").AsString().trimmed() + " ";
}

void TfrmCatProveedor::TeclaEnRejillaEnOperacion() { dbeClave->setEnabled(false); }

bool TfrmCatProveedor::RehusaOperacion(Operacion op)
{
    FuncionSeguridad = kFuncionModifica;
    if (op == Operacion::Editar)
        gDatosAuditoria = TextoAuditoriaRegistro();
    return false;
}

bool TfrmCatProveedor::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        altaPendiente_ = Estado == QLatin1String("ALTA");
        Datos()->FieldByName("dias_credito").SetAsInteger(0);
        Ligas()->Refresh();
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        dbeClave->setEnabled(false);
        dbeNombre->setFocus();
    }
    return true;
}

bool TfrmCatProveedor::eventFilter(QObject* objeto, QEvent* evento)
{
    const bool resultado = TFrmCatalogo::eventFilter(objeto, evento);
    if (objeto == dbeClave && evento->type() == QEvent::FocusOut)
        SaleDeClave();
    return resultado;
}

void TfrmCatProveedor::SaleDeClave()
{
    FijaPanel(2, QString());
    if (Estado != QLatin1String("ALTA"))
        return;
    const QString clave = dbeClave->text().trimmed().toUpper();
    if (clave.isEmpty() || !DMCorvanta->ExisteProveedor(clave))
        return;
    MuestraMensaje(QStringLiteral("Proveedor ya existente"));
    Datos()->FieldByName("cod_provedor").SetAsString(QString());
    Ligas()->Refresh();
    dbeClave->setFocus();
}

bool TfrmCatProveedor::Valida(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    const QString clave = d.FieldByName("cod_provedor").AsString().trimmed();
    if (clave.isEmpty()) {
        mensaje = QStringLiteral("Debe seleccionar la Clave.");
        control = dbeClave;
        return false;
    }
    if (d.FieldByName("nombre").AsString().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe registrar el Nombre.");
        control = dbeNombre;
        return false;
    }
    if (Estado == QLatin1String("ALTA") && DMCorvanta->ExisteProveedor(clave)) {
        mensaje = "El Proveedor: " + clave + ", ya se encuentra registrado.";
        d.FieldByName("cod_provedor").SetAsString(QString());
        d.FieldByName("nombre").SetAsString(QString());
        Ligas()->Refresh();
        control = dbeClave;
        return false;
    }
    if (d.FieldByName("dias_credito").AsVariant().isNull())
        d.FieldByName("dias_credito").SetAsInteger(0);
    return true;
}

// A deletion moves the data set off the supplier: keep its key.
void TfrmCatProveedor::EscribeControlesNoLigados()
{
    clave_ = Datos()->FieldByName("cod_provedor").AsString().trimmed();
}

bool TfrmCatProveedor::BorraImportacion(data::Connection& con, const QString& proveedor,
                                        QString& error)
{
    // the range-promotion exceptions are kept on purpose
    for (const char* tabla : {"importacion_farmacias", "importacion_descuentos",
                              "importacion_excepciones", "importacion_ofertas",
                              "importacion_rangos_promociones"})
        if (!Ejecuta(con, QStringLiteral("DELETE FROM ") + tabla + " where cod_provedor=" +
                              data::Quote(proveedor),
                     error))
            return false;
    return true;
}

bool TfrmCatProveedor::BorraCostosProveedor(data::Connection& con, const QString& proveedor,
                                            QString& error)
{
    if (!Ejecuta(con, "DELETE FROM provedores_costos where cod_provedor=" + data::Quote(proveedor),
                 error))
        return false;
    if (!proveedor.isEmpty() && DMComun)
        DMComun->RegistraModificacion(QStringLiteral("prco"), QString(), proveedor,
                                      QStringLiteral("B"), SucursalMatriz());
    return true;
}

// Inside the save's transaction, after the row: a failing save or delete
// leaves neither the change log nor half the supplier's side rows.
bool TfrmCatProveedor::DespuesDelRenglon(data::Connection& con, QString& error)
{
    QString accion;
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA")) {
        accion = QStringLiteral("A");
    } else if (Estado == QLatin1String("BAJA")) {
        accion = QStringLiteral("B");
        if (gEsFarmacia && !BorraImportacion(con, clave_, error))
            return false;
        if (!BorraCostosProveedor(con, clave_, error))
            return false;
    }
    if (!accion.isEmpty() && DMComun)
        DMComun->RegistraModificacion(QStringLiteral("prov"), clave_, QString(), accion,
                                      SucursalMatriz());
    return true;
}

void TfrmCatProveedor::DespuesDeConfirmar() { altaPendiente_ = false; }

// A cancelled new supplier leaves nothing of the key typed for it; a key
// that names a saved supplier is never touched.
void TfrmCatProveedor::AlCancelar(const QString& llaveTecleada)
{
    const bool alta = altaPendiente_;
    altaPendiente_ = false;
    const QString clave = llaveTecleada.trimmed();
    if (!alta || clave.isEmpty() || !DMComun || DMCorvanta->ExisteProveedor(clave))
        return;
    data::Connection* con = DMComun->Conexion0();
    if (!con)
        return;
    QString error;
    const bool propia = !con->InTransaction();
    if (propia && !con->BeginTrans())
        return;
    bool ok = (!gEsFarmacia || BorraImportacion(*con, clave, error)) &&
              BorraCostosProveedor(*con, clave, error);
    if (propia) {
        if (ok)
            ok = con->CommitTrans();
        else
            con->RollbackTrans();
    }
    if (!ok)
        ui::Message(error.isEmpty() ? con->LastError() : error, {}, ui::Icon::Error);
}

bool TfrmCatProveedor::BuscaConsulta(QString& codigo)
{
    QString descripcion;
    return BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                         QStringLiteral("provedores_maestro"), codigo, descripcion);
}

void TfrmCatProveedor::ConsultaCuenta()
{
    QString codigo = DBEdit1->text(), descripcion;
    if (!BuscaCatalogo(0, QString(), QStringLiteral("O"), QStringLiteral("Cuentas Contables"),
                       QStringLiteral("cuentas_contables"), codigo, descripcion))
        return;
    if (Datos()->State() == data::DataSetState::Edit || Datos()->State() == data::DataSetState::Insert) {
        Datos()->FieldByName("cuenta_poliza").SetAsString(codigo.trimmed());
        Ligas()->Refresh();
    } else {
        DBEdit1->setText(codigo.trimmed());
    }
}

void TfrmCatProveedor::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    if (!AbreDatosReporte(q, QStringLiteral("SELECT * FROM  provedores_maestro p"),
                          QStringLiteral(" WHERE cod_provedor >= :inicial AND   cod_provedor <= :final"),
                          rango, QStringLiteral("p"), QStringLiteral(" ORDER BY cod_provedor")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catálogo de Proveedores");
    EncabezadoReporte(r, r.title,
                      {"Proveedor inicial: " + rango.TextoInicial().trimmed(),
                       "Proveedor final  : " + rango.TextoFinal().trimmed()});
    struct Columna { const char* titulo; const char* campo; double left, width; };
    const Columna columnas[] = {
        {"Clave", "cod_provedor", 0, 45},     {"Nombre", "nombre", 50, 150},
        {"Dirección", "direccion", 205, 120}, {"Colonia", "colonia", 330, 90},
        {"Ciudad", "ciudad", 425, 80},        {"Teléfonos", "telefono", 510, 80},
        {"CP", "cod_postal", 595, 35},        {"Tiempo entrega", "tiempo_entrega", 635, 80},
    };
    report::Band& cabecera = r.AddBand(report::BandKind::ColumnHeader, 20, "Columnas");
    report::Band& detalle = r.AddBand(report::BandKind::Detail, 18, "Detalle");
    for (const Columna& c : columnas) {
        report::Item t;
        t.text = QString::fromUtf8(c.titulo);
        t.left = c.left;
        t.width = c.width;
        t.font.bold = true;
        cabecera.Add(t);
        report::Item f;
        f.kind = report::ItemKind::Field;
        f.field = QString::fromLatin1(c.campo);
        f.left = c.left;
        f.width = c.width;
        detalle.Add(f);
    }
    ImprimeReporte(r, q);
    q.Close();
}
