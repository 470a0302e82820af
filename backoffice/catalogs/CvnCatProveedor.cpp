#include "backoffice/catalogs/CvnCatProveedor.h"

#include "core/search/CvnRejillaDetalle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <algorithm>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kFuncionModifica = 221;

// "Formato Mayorista": caption and code by position; NADRO has an item of its
// own so that its rows show and survive a change of the supplier.
const char* const kMayoristas[][2] = {{"Ninguno", ""},
                                      {"Drogueros/Saba", "DROGUEROS"},
                                      {"Farmacos Nacionales", "FANASA"},
                                      {"Marzam", "MARZAM"},
                                      {"Redo Zazezedevare", "RAMA"},
                                      {"Nadro", "NADRO"}};

struct Opcion { const char* nombre; const char* texto; const char* columna; };
const Opcion kOpciones[] = {
    {"chbClasificacion", "Afecta Clasificación", "afecta_clasificacion"},
    {"chbDescripcion", "Afecta Descripción", "afecta_descripcion"},
    {"chbCostoProvedor", "Afecta Costo Provedor", "afecta_costo_provedor"},
    {"chbGratisAfectanCosto", "Artículos grátis afectan costo", "articulos_gratis_afectan_costo"},
    {"chbDescuentos", "Aplicar Descuentos", "aplica_descuento"},
    {"chbAgregaCambioPrecio", "Agregar Articulos Nuevos", "agrega_en_cambio_precios"},
    {"chbCostoMedio", "Afecta Costo Promedio", "afecta_costo_medio"},
    {"chbCostoUltimo", "Afecta Ultimo Costo", "afecta_costo_ultimo"},
    {"chbSumaImpuesto", "Suma Impuesto a Precio", "suma_impuesto_precio"},
    {"chbAfectaPrecios", "Afecta Precios al importar", "afecta_precios_en_linea"},
    {"chbGeneraCambioPrecios", "Genera Cambio de Precios", "genera_cambio_precios"},
};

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
    Describe({.tabla = QStringLiteral("provedores_maestro"),
              .llave = {QStringLiteral("cod_provedor")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Provedor"),
              .busqueda = QStringLiteral("Proveedores"),
              .llaveFijaEnRejilla = true});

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
    // any text can be typed; one that is no whole number is refused at F3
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
    Revisiones = {
        Requerido("cod_provedor", dbeClave, QStringLiteral("Debe seleccionar la Clave.")),
        Requerido("nombre", dbeNombre, QStringLiteral("Debe registrar el Nombre.")),
        Duplicado({"cod_provedor"}, dbeClave, QStringLiteral("El Proveedor: %1, ya se encuentra registrado."),
                  [](const QStringList& k) { return DMCorvanta->ExisteProveedor(k[0]); },
                  {"cod_provedor", "nombre"}),
    };

    RangoReporte(rango, QStringLiteral("Todos los proveedores"), QStringLiteral("Provedor Inicial:"),
                 QStringLiteral("Provedor Final:"), QStringLiteral("Proveedor"),
                 QStringLiteral("select cod_provedor, nombre from provedores_maestro order by cod_provedor"));
    if (gEsFarmacia)
        CreaPaginaMayoristas();
    Inicia(DMCorvanta->qryProveedor.get());
    LlenaFiltroReporte();
    MuestraImportacion();
}

TfrmCatProveedor::~TfrmCatProveedor() = default;

const QStringList TfrmCatProveedor::kProcesos{"ALTA ARTICULOS", "CAMBIO PRECIOS", "OFERTAS",
                                             "EXPORTA PEDIDOS", "IMPORTA PEDIDOS"};

int TfrmCatProveedor::IndiceMayorista(const QString& codigo)
{
    const QString c = files::UpperInCodePage(codigo.trimmed());
    for (int i = 1; i < 6; ++i)
        if (c == QLatin1String(kMayoristas[i][1]))
            return i;
    return 0;
}

QString TfrmCatProveedor::CodigoMayorista(int indice)
{
    return indice > 0 && indice < 6 ? QString::fromLatin1(kMayoristas[indice][1]) : QString();
}

void TfrmCatProveedor::CreaPaginaMayoristas()
{
    TabMayoristas = new QWidget(this);
    TabMayoristas->setObjectName("TabMayoristas");
    auto* v = new QVBoxLayout(TabMayoristas);
    auto* grbMayorista = new QGroupBox(QStringLiteral("Formato Mayorista"), TabMayoristas);
    auto* h = new QGridLayout(grbMayorista);
    rdgMayorista = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(kMayoristas[i][0]), grbMayorista);
        b->setObjectName(QStringLiteral("rdgMayorista%1").arg(i));
        rdgMayorista->addButton(b, i);
        h->addWidget(b, 0, i);
    }
    rdgMayorista->button(0)->setChecked(true);
    connect(rdgMayorista, &QButtonGroup::idClicked, this, [this](int i) { EligeMayorista(i); });
    v->addWidget(grbMayorista);

    grbOpciones = new QGroupBox(QStringLiteral("Opciones importación"), TabMayoristas);
    grbOpciones->setObjectName("grbOpciones");
    auto* g = new QGridLayout(grbOpciones);
    edtIdNegocio = new QLineEdit(grbOpciones);
    edtIdNegocio->setObjectName("edtIdNegocio");
    edtIdNegocio->setMaxLength(7);
    edtIdAgente = new QLineEdit(grbOpciones);
    edtIdAgente->setObjectName("edtIdAgente");
    edtIdAgente->setMaxLength(3);
    for (QLineEdit* e : {edtIdNegocio, edtIdAgente})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int p = e->cursorPosition();
            e->setText(files::UpperInCodePage(t));
            e->setCursorPosition(p);
        });
    g->addWidget(new QLabel(QStringLiteral("Id. Negocio"), grbOpciones), 0, 0);
    g->addWidget(edtIdNegocio, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Id. Agente"), grbOpciones), 0, 2);
    g->addWidget(edtIdAgente, 0, 3);
    int n = 0;
    for (const Opcion& o : kOpciones) {
        auto* c = new QCheckBox(QString::fromUtf8(o.texto), grbOpciones);
        c->setObjectName(o.nombre);
        opciones << c;
        g->addWidget(c, 1 + n / 4, n % 4);
        ++n;
    }
    v->addWidget(grbOpciones);

    auto* grbProcesos = new QGroupBox(QStringLiteral("Procesos de importación"), TabMayoristas);
    auto* p = new QVBoxLayout(grbProcesos);
    dbgFarmacias = new QTableWidget(kProcesos.size(), 2, grbProcesos);
    dbgFarmacias->setObjectName("dbgFarmacias");
    dbgFarmacias->setHorizontalHeaderLabels(
        {QStringLiteral("Proceso"), QStringLiteral("Nombre del archivo a importar")});
    dbgFarmacias->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < kProcesos.size(); ++i) {
        auto* proceso = new QTableWidgetItem(kProcesos[i]);
        proceso->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        dbgFarmacias->setItem(i, 0, proceso);
        dbgFarmacias->setItem(i, 1, new QTableWidgetItem());
    }
    dbgFarmacias->installEventFilter(this);
    p->addWidget(dbgFarmacias);
    btnArchivo = new QPushButton(QStringLiteral("..."), grbProcesos);
    btnArchivo->setObjectName("btnArchivo");
    connect(btnArchivo, &QPushButton::clicked, this, [this] { EligeArchivoProceso(); });
    p->addWidget(btnArchivo);
    v->addWidget(grbProcesos);
    PageControl->addTab(TabMayoristas, QStringLiteral("&Mayoristas"));
    CreaRejillasCategorias();
}

bool TfrmCatProveedor::ConsultaCategoria(data::Query* datos, QString& valor)
{
    const QString definicion = datos->FieldByName("id_categoria").AsString().trimmed();
    QString titulo;
    if (!definicion.isEmpty())
        DMCorvanta->DescripcionDefinicion(definicion, titulo);
    if (definicion.isEmpty() || titulo.isEmpty()) {
        MuestraMensaje(QStringLiteral("Id. Categoria indefinido"));
        return false;
    }
    QString descripcion;
    return BuscaCatalogo(0, definicion, QString(), titulo, QStringLiteral("categorias_maestro"), valor,
                         descripcion);
}

// A grid of (definition, category[, percentage]) rows of the supplier.
TRejillaDetalle* TfrmCatProveedor::RejillaCategorias(const QString& nombre, data::Query* datos,
                                                     const QString& tabla, bool conPorcentaje)
{
    auto* r = new TRejillaDetalle;
    r->setObjectName(nombre);
    r->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_provedor").SetAsString(files::UpperInCodePage(dbeClave->text().trimmed()));
    };
    r->Valida = [this, tabla](data::DataSet& d, QString& mensaje, int& columna) {
        const QString definicion = files::UpperInCodePage(d.FieldByName("id_categoria").AsString().trimmed());
        const QString categoria = files::UpperInCodePage(d.FieldByName("cod_categoria").AsString().trimmed());
        if (!definicion.isEmpty() && !DMCorvanta->ExisteDefinicionCategoria(definicion)) {
            mensaje = "No existe identitificador de categoria " + definicion;
            columna = 0;
            return false;
        }
        if (!definicion.isEmpty() && !categoria.isEmpty() &&
            !DMCorvanta->ExisteCategoria(definicion, categoria)) {
            mensaje = "No existe categoria " + categoria;
            columna = 1;
            return false;
        }
        if (definicion.isEmpty() || categoria.isEmpty())
            return true;
        // a row is a duplicate when another row of the supplier holds its key
        const bool nuevo = d.State() == data::DataSetState::Insert;
        const bool cambiado = nuevo ||
                              LlaveComoBase(d.FieldByName("id_categoria").OldValue().toString()) != LlaveComoBase(definicion) ||
                              LlaveComoBase(d.FieldByName("cod_categoria").OldValue().toString()) != LlaveComoBase(categoria);
        if (!cambiado)
            return true;
        const QString proveedor = d.FieldByName("cod_provedor").AsString();
        bool existe;
        if (tabla == QLatin1String("importacion_descuentos"))
            existe = DMCorvanta->ExisteDescuentoImportacion(proveedor, definicion, categoria);
        else if (tabla == QLatin1String("importacion_excepciones"))
            existe = DMCorvanta->ExisteExcepcionImportacion(proveedor, QString(), definicion, categoria);
        else
            existe = DMCorvanta->ExisteExcepcionRangoPromocion(proveedor, definicion, categoria);
        if (!existe)
            return true;
        const QString par = definicion + " " + categoria;
        if (tabla == QLatin1String("importacion_descuentos"))
            mensaje = "Descuento " + par + " ya registrado para este provedor";
        else if (tabla == QLatin1String("importacion_excepciones"))
            mensaje = "Excepción " + par + " ya registrada para este proveedor";
        else
            mensaje = "Excepción " + par + " ya registrada";
        columna = 1;
        return false;
    };
    r->PuedeAgregar = [](data::DataSet& d) {
        return !d.FieldByName("id_categoria").AsString().trimmed().isEmpty() &&
               !d.FieldByName("cod_categoria").AsString().trimmed().isEmpty();
    };
    QList<TRejillaDetalle::Columna> columnas{
        {"id_categoria", QStringLiteral("Id.Categoria"), 4, true, false,
         [](QString& valor) {
             QString descripcion;
             return BuscaCatalogo(0, QString(), QString(), QStringLiteral("Definicion de Categorias"),
                                  QStringLiteral("categorias_definicion"), valor, descripcion);
         }},
        {"cod_categoria", QStringLiteral("Cod.Categoria"), 8, true, false,
         [this, datos](QString& valor) { return ConsultaCategoria(datos, valor); }}};
    if (conPorcentaje)
        columnas << TRejillaDetalle::Columna{"porcentaje_descuento", QStringLiteral("Porcentaje"), 8};
    columnas << TRejillaDetalle::Columna{"nombre_categoria", QStringLiteral("Nombre Categoria"), 30, false, true};
    datos->AddField(QStringLiteral("nombre_categoria"), data::FieldType::String, 30, data::FieldKind::Calculated);
    datos->OnCalcFields = [](data::DataSet& d) {
        QString nombre, mensaje;
        if (DMComun->LocalizaCategoria(d.FieldByName("id_categoria").AsString().trimmed(),
                                       d.FieldByName("cod_categoria").AsString().trimmed(), mensaje))
            nombre = DMComun->DataCategorias->FieldByName("descripcion").AsString().trimmed();
        d.FieldByName("nombre_categoria").SetAsString(nombre);
    };
    datos->SetSQL("SELECT * FROM " + tabla + " WHERE cod_provedor= " + data::Quote(QString()));
    datos->Open();
    r->Asigna(datos, columnas);
    return r;
}

void TfrmCatProveedor::CreaRejillasCategorias()
{
    auto pagina = [this](const QString& nombre, const QString& titulo,
                         const QList<QPair<QString, QWidget*>>& grupos) {
        auto* w = new QWidget(this);
        w->setObjectName(nombre);
        auto* v = new QVBoxLayout(w);
        for (const auto& g : grupos) {
            auto* caja = new QGroupBox(g.first, w);
            auto* l = new QVBoxLayout(caja);
            l->addWidget(g.second);
            v->addWidget(caja);
        }
        PageControl->addTab(w, titulo);
    };
    qryDescuentos_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryExcepciones_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryPromociones_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryExcepcionesPromociones_ = std::make_unique<data::Query>(DMComun->Conexion0());
    dbgDescuentos = RejillaCategorias("dbgDescuentos", qryDescuentos_.get(),
                                      QStringLiteral("importacion_descuentos"), true);
    dbgExcepciones = RejillaCategorias("dbgExcepciones", qryExcepciones_.get(),
                                       QStringLiteral("importacion_excepciones"), false);
    dbgPromocionesExcepciones =
        RejillaCategorias("dbgPromocionesExcepciones", qryExcepcionesPromociones_.get(),
                          QStringLiteral("importacion_excepciones_rangos_promociones"), false);

    dbgPromociones = new TRejillaDetalle;
    dbgPromociones->setObjectName("dbgPromociones");
    dbgPromociones->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_provedor").SetAsString(files::UpperInCodePage(dbeClave->text().trimmed()));
        d.FieldByName("precio_inferior").SetAsFloat(0);
        d.FieldByName("precio_superior").SetAsFloat(0);
    };
    dbgPromociones->Valida = [](data::DataSet& d, QString& mensaje, int& columna) {
        const QString promocion = files::UpperInCodePage(d.FieldByName("cod_promocion").AsString().trimmed());
        if (!promocion.isEmpty() && !DMCorvanta->ExistePromocion(promocion)) {
            mensaje = "No existe la promoción " + promocion;
            columna = 2;
            return false;
        }
        return true;
    };
    qryPromociones_->AddField(QStringLiteral("nombre_promocion"), data::FieldType::String, 30,
                              data::FieldKind::Calculated);
    qryPromociones_->OnCalcFields = [](data::DataSet& d) {
        QString nombre;
        if (DMComun->LocalizaPromocion(d.FieldByName("cod_promocion").AsString().trimmed()))
            nombre = DMComun->DataPromociones->FieldByName("descripcion").AsString().trimmed();
        d.FieldByName("nombre_promocion").SetAsString(nombre);
    };
    qryPromociones_->SetSQL("SELECT * FROM importacion_rangos_promociones WHERE cod_provedor= " +
                            data::Quote(QString()));
    qryPromociones_->Open();
    dbgPromociones->Asigna(qryPromociones_.get(),
                           {{"precio_inferior", QStringLiteral("Precio Inferior"), 10},
                            {"precio_superior", QStringLiteral("Precio Superior"), 10},
                            {"cod_promocion", QStringLiteral("Cod.Promoción"), 8, true, false,
                             [](QString& valor) {
                                 QString descripcion;
                                 return BuscaCatalogo(0, QString(), QString(), QStringLiteral("Promociones"),
                                                      QStringLiteral("promociones"), valor, descripcion);
                             }},
                            {"nombre_promocion", QStringLiteral("Nombre Promoción"), 30, false, true, {}}});
    pagina("TabDescuentos", QStringLiteral("&Descuentos"),
           {{QStringLiteral("Categorias con Descuento"), dbgDescuentos}});
    pagina("TabExcepciones", QStringLiteral("Excepciones"),
           {{QStringLiteral("Categorias que no se desea Importar"), dbgExcepciones}});
    pagina("TabPromociones", QStringLiteral("Promociones"),
           {{QStringLiteral("Rangos de precio para aplicar promociones"), dbgPromociones},
            {QStringLiteral("No aplicar promoción a las siguiente categorías"), dbgPromocionesExcepciones}});
}

void TfrmCatProveedor::AbreImportacion(const QString& clave)
{
    if (!dbgDescuentos)
        return;
    const QString k = data::Quote(files::UpperInCodePage(clave.trimmed()));
    const struct { data::Query* q; QString sql; } consultas[] = {
        {qryDescuentos_.get(), "SELECT * FROM importacion_descuentos  WHERE cod_provedor= " + k +
                                   " ORDER BY cod_provedor,id_categoria,cod_categoria"},
        {qryExcepciones_.get(), "SELECT * FROM importacion_excepciones  WHERE cod_provedor= " + k +
                                    " ORDER BY cod_provedor,id_categoria,cod_categoria"},
        {qryPromociones_.get(), "SELECT * FROM importacion_rangos_promociones  WHERE cod_provedor= " + k +
                                    " ORDER BY cod_provedor,precio_inferior"},
        {qryExcepcionesPromociones_.get(),
         "SELECT * FROM importacion_excepciones_rangos_promociones WHERE cod_provedor= " + k +
             " ORDER BY cod_provedor,id_categoria,cod_categoria"},
    };
    for (const auto& c : consultas) {
        c.q->SetSQL(c.sql);
        if (!c.q->Open())
            ui::Message(c.q->LastError(), {}, ui::Icon::Error);
    }
    // rows are typed only for a supplier being entered or changed
    const bool editable = !clave.trimmed().isEmpty() &&
                          (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"));
    for (TRejillaDetalle* r : {dbgDescuentos, dbgExcepciones, dbgPromociones, dbgPromocionesExcepciones})
        r->FijaEditable(editable);
}

void TfrmCatProveedor::HabilitaMayoristas()
{
    if (!TabMayoristas)
        return;
    const bool editando = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    const bool conMayorista = rdgMayorista->checkedId() > 0;
    for (QAbstractButton* b : rdgMayorista->buttons())
        b->setEnabled(editando);
    grbOpciones->setEnabled(editando && conMayorista);
    dbgFarmacias->setEditTriggers(editando && conMayorista ? QAbstractItemView::AllEditTriggers
                                                           : QAbstractItemView::NoEditTriggers);
    btnArchivo->setEnabled(editando && conMayorista);
}

// The current supplier's settings as stored.
void TfrmCatProveedor::MuestraImportacion()
{
    if (!TabMayoristas || !Datos() || !Datos()->Active())
        return;
    const QString clave = Datos()->FieldByName("cod_provedor").AsString().trimmed();
    data::Query& q = *DMCorvanta->qryTemp;
    q.Close();
    q.SetSQL("SELECT * FROM importacion_farmacias WHERE cod_provedor= " + data::Quote(clave) +
             " ORDER BY cod_provedor");
    int indice = 0;
    QString negocio, agente;
    QHash<QString, QString> archivos;
    QList<bool> marcas;
    for (int i = 0; i < opciones.size(); ++i)
        marcas << false;
    if (q.Open() && !q.Eof()) {
        indice = IndiceMayorista(q.FieldByName("mayorista").AsString());
        negocio = q.FieldByName("id_negocio").AsString().trimmed();
        agente = q.FieldByName("id_agente").AsString().trimmed();
        for (int i = 0; i < opciones.size(); ++i)
            marcas[i] = q.FieldByName(kOpciones[i].columna).AsString() == QLatin1String("S");
        for (; !q.Eof(); q.Next())
            archivos.insert(q.FieldByName("proceso").AsString().trimmed(),
                            q.FieldByName("nombre_archivo").AsString());
    }
    q.Close();
    mayoristaMostrado_ = indice;
    cambioMayorista_ = false;
    AbreImportacion(clave);
    rdgMayorista->button(indice)->setChecked(true);
    edtIdNegocio->setText(negocio);
    edtIdAgente->setText(agente);
    for (int i = 0; i < opciones.size(); ++i)
        opciones[i]->setChecked(marcas[i]);
    for (int i = 0; i < kProcesos.size(); ++i)
        dbgFarmacias->item(i, 1)->setText(archivos.value(kProcesos[i]));
    HabilitaMayoristas();
}

// Empty when the path fits its column, else why it does not.
QString TfrmCatProveedor::RevisaArchivoProceso(const QString& archivo)
{
    const int ancho = AnchoColumna("importacion_farmacias", QStringLiteral("nombre_archivo"));
    if (ancho <= 0 || archivo.size() <= ancho)
        return {};
    return QStringLiteral("La ruta del archivo tiene %1 caracteres y el campo Nombre del archivo admite %2: "
                          "elija un archivo de una ruta más corta.\n%3")
        .arg(archivo.size())
        .arg(ancho)
        .arg(archivo);
}

// The order file to export may be new; every file to import must exist.
void TfrmCatProveedor::EligeArchivoProceso()
{
    const int fila = dbgFarmacias->currentRow();
    if (fila < 0 || dbgFarmacias->editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    QFileDialog d(this, QStringLiteral("Archivo a importar"));
    d.setObjectName("OpenDialog1");
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(kProcesos[fila] == QLatin1String("EXPORTA PEDIDOS") ? QFileDialog::AnyFile
                                                                       : QFileDialog::ExistingFile);
    const QString actual = dbgFarmacias->item(fila, 1)->text().trimmed();
    if (!actual.isEmpty()) {
        d.setDirectory(QFileInfo(actual).absolutePath());
        d.selectFile(actual);
    }
    if (ui::RunModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    const QString elegido = d.selectedFiles().first();
    if (!QFileInfo(elegido).absoluteDir().exists())
        return;
    // a path cut to the column names another file: refused whole
    if (const QString mensaje = RevisaArchivoProceso(elegido); !mensaje.isEmpty()) {
        MuestraMensaje(mensaje);
        return;
    }
    dbgFarmacias->item(fila, 1)->setText(elegido);
}

void TfrmCatProveedor::MuestraRegistro() { MuestraImportacion(); }

void TfrmCatProveedor::EligeMayorista(int indice)
{
    const int actual = cambioMayorista_ ? 0 : mayoristaMostrado_;
    if (actual > 0 && actual != indice) {
        if (!PreguntaSN(0, QStringLiteral("Desea cambiar de mayorista, eliminando los procesos actuales ?"), ui::Answer::No)) {
            rdgMayorista->button(actual)->setChecked(true);
            HabilitaMayoristas();
            return;
        }
        // the old settings go with the save, inside its transaction
        cambioMayorista_ = true;
        for (int i = 0; i < kProcesos.size(); ++i)
            dbgFarmacias->item(i, 1)->setText(QString());
    }
    HabilitaMayoristas();
}

// The five process rows of the chosen wholesaler with the options on screen,
// or none at all for "Ninguno"; on the save's connection.
bool TfrmCatProveedor::GuardaImportacion(data::Connection& con, QString& error)
{
    const int indice = rdgMayorista->checkedId();
    if (indice <= 0 || cambioMayorista_)
        if (!BorraImportacion(con, clave_, error))
            return false;
    if (indice <= 0)
        return true;
    const QString codigo = CodigoMayorista(indice);
    // rows of another wholesaler would leave the supplier with two layouts
    if (!Ejecuta(con, "DELETE FROM importacion_farmacias where cod_provedor=" + data::Quote(clave_) +
                          " and mayorista<>" + data::Quote(codigo),
                 error))
        return false;
    for (int i = 0; i < kProcesos.size(); ++i) {
        const QString proceso = kProcesos[i];
        const QString archivo = dbgFarmacias->item(i, 1)->text().trimmed();
        const QString donde = " where cod_provedor=" + data::Quote(clave_) + " and mayorista=" +
                              data::Quote(codigo) + " and proceso=" + data::Quote(proceso);
        // every column of the row is on screen: write it whole
        if (!Ejecuta(con, "DELETE FROM importacion_farmacias" + donde, error))
            return false;
        QString columnas = "cod_provedor,mayorista,proceso,nombre_archivo,id_negocio,id_agente";
        QString datos = data::Quote(clave_) + "," + data::Quote(codigo) + "," + data::Quote(proceso) +
                        "," + data::Quote(archivo) + "," +
                        data::Quote(files::UpperInCodePage(edtIdNegocio->text().trimmed())) + "," +
                        data::Quote(files::UpperInCodePage(edtIdAgente->text().trimmed()));
        for (int j = 0; j < opciones.size(); ++j) {
            columnas += QStringLiteral(",") + kOpciones[j].columna;
            datos += "," + data::Quote(opciones[j]->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        }
        if (!Ejecuta(con, "insert into importacion_farmacias (" + columnas + ") values (" + datos + ")",
                     error))
            return false;
    }
    return true;
}

void TfrmCatProveedor::LlenaFiltroReporte()
{
    LlenaRangoReporte();
}

bool TfrmCatProveedor::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo && TabMayoristas) {
        // a new supplier starts with no wholesaler
        mayoristaMostrado_ = 0;
        cambioMayorista_ = false;
        rdgMayorista->button(0)->setChecked(true);
        edtIdNegocio->clear();
        edtIdAgente->clear();
        for (QCheckBox* c : opciones)
            c->setChecked(false);
        for (int i = 0; i < kProcesos.size(); ++i)
            dbgFarmacias->item(i, 1)->setText(QString());
    }
    HabilitaMayoristas();
    if (TabMayoristas && (op == Operacion::Nuevo || op == Operacion::Editar))
        AbreImportacion(Datos()->FieldByName("cod_provedor").AsString());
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
    else if (objeto == dbgFarmacias && evento->type() == QEvent::FocusIn)
        EntraProcesos();
    return resultado;
}

// Without a wholesaler the process grid has nothing to type, and its Tab
// keeps to its cells: the focus goes where the choice is still missing.
void TfrmCatProveedor::EntraProcesos()
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    HabilitaMayoristas();
    const bool conClave = !dbeClave->text().trimmed().isEmpty();
    if (conClave && rdgMayorista->checkedId() > 0) {
        if (dbgFarmacias->currentColumn() != 1)
            dbgFarmacias->setCurrentCell(std::max(0, dbgFarmacias->currentRow()), 1);
        return;
    }
    QWidget* destino = conClave ? rdgMayorista->checkedButton() : static_cast<QWidget*>(dbeClave);
    if (destino && destino->isEnabled())
        destino->setFocus(Qt::TabFocusReason);
}

void TfrmCatProveedor::SaleDeClave()
{
    FijaPanel(2, QString());
    if (Estado != QLatin1String("ALTA"))
        return;
    const QString clave = files::UpperInCodePage(dbeClave->text().trimmed());
    if (clave.isEmpty() || !DMCorvanta->ExisteProveedor(clave)) {
        AbreImportacion(clave);
        return;
    }
    MuestraMensaje(QStringLiteral("Proveedor ya existente"));
    Datos()->FieldByName("cod_provedor").SetAsString(QString());
    Ligas()->Refresh();
    dbeClave->setFocus();
}

bool TfrmCatProveedor::Valida(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    // an empty number of days is none
    if (d.FieldByName("dias_credito").AsVariant().isNull())
        d.FieldByName("dias_credito").SetAsInteger(0);
    const int dias = d.FieldByName("dias_credito").AsInteger();
    if (dias < 0 || dias > 99999) {
        mensaje = QStringLiteral("Días de crédito incorrectos. Solo valores entre 0 y 99999");
        control = dbeDiasCredito;
        return false;
    }
    // a file name typed into the grid is stored whole or refused
    if (TabMayoristas && rdgMayorista->checkedId() > 0)
        for (int i = 0; i < kProcesos.size(); ++i)
            if (const QString m = RevisaArchivoProceso(dbgFarmacias->item(i, 1)->text().trimmed()); !m.isEmpty()) {
                mensaje = kProcesos[i] + ": " + m;
                control = dbgFarmacias;
                dbgFarmacias->setCurrentCell(i, 1);
                return false;
            }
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
        if (TabMayoristas && !GuardaImportacion(con, error))
            return false;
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

void TfrmCatProveedor::DespuesDeConfirmar()
{
    altaPendiente_ = false;
    MuestraImportacion();
}

// A cancelled new supplier leaves nothing of the key typed for it; a key
// that names a saved supplier is never touched.
void TfrmCatProveedor::AlCancelar(const QString& llaveTecleada)
{
    const bool alta = altaPendiente_;
    altaPendiente_ = false;
    MuestraImportacion();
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
    // the grids write as they go: nothing of the key may stay
    bool ok = (!gEsFarmacia ||
               (BorraImportacion(*con, clave, error) &&
                Ejecuta(*con, "DELETE FROM importacion_excepciones_rangos_promociones where cod_provedor=" +
                                  data::Quote(clave),
                        error))) &&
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

void TfrmCatProveedor::ConsultaCuenta()
{
    EscogeDeCatalogo(DBEdit1, QStringLiteral("cuenta_poliza"), QStringLiteral("Cuentas Contables"),
                     QStringLiteral("cuentas_contables"), QStringLiteral("O"));
}

void TfrmCatProveedor::SolicitaReporte()
{
    ReporteDelRango(rango, QStringLiteral("p"), QStringLiteral("Catálogo de Proveedores"),
                    {"Proveedor inicial: " + rango.TextoInicial().trimmed(),
                     "Proveedor final  : " + rango.TextoFinal().trimmed()},
                    {
                        {"Clave", "cod_provedor", 0, 45},     {"Nombre", "nombre", 50, 150},
                        {"Dirección", "direccion", 205, 120}, {"Colonia", "colonia", 330, 90},
                        {"Ciudad", "ciudad", 425, 80},        {"Teléfonos", "telefono", 510, 80},
                        {"CP", "cod_postal", 595, 35},        {"Tiempo entrega", "tiempo_entrega", 635, 80}
                    });
}
