#include "backoffice/catalogs/CvnCatCategoria.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include "backoffice/catalogs/CvnCatFuncion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {
constexpr int kModificaDefiniciones = 217;
constexpr int kModificaCategorias = 219;

QString Codigo(const data::Query& d, const char* campo) { return d.FieldByName(campo).AsString().trimmed(); }

QString PrimeraPalabra(const QComboBox* c) { return c->currentText().trimmed().section(QLatin1Char(' '), 0, 0); }

// The entry of the value; a blank shows the blank first entry, a code the
// list does not offer shows none (and so is not written back).
void Posiciona(QComboBox* c, const QString& valor)
{
    const QString v = valor.trimmed();
    int indice = v.isEmpty() && c->count() > 0 ? 0 : -1;
    for (int i = 0; i < c->count() && !v.isEmpty(); ++i)
        if (c->itemText(i).trimmed().section(QLatin1Char(' '), 0, 0) == v)
            indice = i;
    c->setCurrentIndex(indice);
}

// A blank item first, then the rows of the keyword.
void LlenaConBlanco(QComboBox* c, const QString& palabra)
{
    c->clear();
    LlenaCombo(*DMCorvanta->qryTemp, *c, palabra, QString(), false);
    c->insertItem(0, QStringLiteral(" "));
}
} // namespace

// --- definitions ------------------------------------------------------------------------

TfrmCatCategoriaDefinicion::TfrmCatCategoriaDefinicion(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatCategoriaDefinicion");
    setWindowTitle(QStringLiteral("Catálogo Definición de Categorias"));
    Describe({.tabla = QStringLiteral("categorias_definicion"),
              .llave = {QStringLiteral("cod_definicion")},
              .derecho = kModificaDefiniciones,
              .etiqueta = QStringLiteral("Definicion"),
              .busqueda = QStringLiteral("Definición de Categorías")});
    edtCodigo = EditMayusculas("edtCodigo", "cod_definicion", 1);
    edtDescripcion = EditMayusculas("edtDescripcion", "descripcion", 15);
    AgregaRenglon(QStringLiteral("Código:"), edtCodigo);
    AgregaRenglon(QStringLiteral("Descripción:"), edtDescripcion);
    ConsultaF2(edtCodigo, [this] {
        QString codigo = edtCodigo->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Definición de Categorías"),
                      QStringLiteral("categorias_definicion"), codigo, descripcion);
    });
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    Revisiones = {
        Requerido("cod_definicion", edtCodigo, QStringLiteral("Debe seleccionar el Código.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            if (ValidaCodigoDefinicionCategoria(Codigo(*Datos(), "cod_definicion"), mensaje))
                return true;
            control = edtCodigo;
            return false;
        }),
        Requerido("descripcion", edtDescripcion, QStringLiteral("Debe registrar la descripción.")),
        Duplicado({"cod_definicion"}, edtCodigo, QStringLiteral("El código: %1, ya se encuentra registrado."),
                  [](const QStringList& k) { return DMCorvanta->ExisteDefinicionCategoria(k[0]); },
                  {"cod_definicion", "descripcion"}),
    };
    Inicia(ConsultaPropia(this, QStringLiteral("qryCategoriaDef")));
}

bool TfrmCatCategoriaDefinicion::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        edtCodigo->setEnabled(true);
        edtCodigo->setFocus();
    } else if (op == Operacion::Editar) {
        edtCodigo->setEnabled(false);
        edtDescripcion->setFocus();
    }
    return true;
}

void TfrmCatCategoriaDefinicion::MuestraRegistro()
{
    if (Estado.isEmpty())
        edtCodigo->setEnabled(true);
}

void TfrmCatCategoriaDefinicion::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    Rango todos;
    QCheckBox marcada;
    marcada.setChecked(true);
    todos.todos = &marcada;
    if (!AbreDatosReporte(q, QStringLiteral("SELECT * FROM  categorias_definicion"), QString(), todos,
                          QStringLiteral("categorias_definicion"), QStringLiteral(" ORDER BY cod_definicion")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catálogo de categorías");
    EncabezadoReporte(r, r.title, {});
    AgregaColumnasReporte(r, {{QStringLiteral("Código"), "cod_definicion", 0, 60},
                              {QStringLiteral("Descripción"), "descripcion", 70, 300}});
    ImprimeReporte(r, q);
}

// --- categories of one definition ---------------------------------------------------------

TfrmCatCategoriaActualizacion::TfrmCatCategoriaActualizacion(QWidget* parent)
    : TFrmCatalogo(parent), Definicion(gDefinicionCategoria.trimmed()),
      DescripcionDefinicion(gDescripcionDefinicionCategoria.trimmed())
{
    setObjectName("frmCatCategoriaActualizacion");
    setProperty("definicion", Definicion);
    setWindowTitle("Catálogo de " + DescripcionDefinicion);
    Tabla = QStringLiteral("categorias_maestro");
    CamposLlave = {QStringLiteral("cod_definicion"), QStringLiteral("cod_categoria")};
    ConsultaBase = "SELECT * FROM categorias_maestro WHERE cod_definicion = " + data::Quote(Definicion) +
                   " ORDER BY cod_categoria";
    FuncionSeguridad = kModificaCategorias;
    FuncionAuditoria = kModificaCategorias;

    edtCategoria = EditMayusculas("edtCategoria", "cod_categoria", 6);
    edtDescripcion = EditMayusculas("edtDescripcion", "descripcion", 30);
    edtComision = EditTexto("edtComision", "comision");
    cmbPromocion = new QComboBox;
    cmbPromocion->setObjectName("cmbPromocion");
    AgregaRenglon(QStringLiteral("Categoría:"), edtCategoria);
    AgregaRenglon(QStringLiteral("Descripción:"), edtDescripcion);
    AgregaRenglon(QStringLiteral("% Comisión"), edtComision);
    AgregaRenglon(QStringLiteral("Promoción:"), cmbPromocion);
    cmbPromocion->setVisible(EsArticulo());
    // F2 looks the promotions up and selects the one chosen in the list
    cmbPromocion->setProperty("consultaF2", true);
    cmbPromocion->installEventFilter(this);
    auto* consultaPromocion = new QAction(cmbPromocion);
    consultaPromocion->setObjectName("consultaF2");
    connect(consultaPromocion, &QAction::triggered, this, [this] {
        QString codigo = PrimeraPalabra(cmbPromocion), descripcion;
        if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Promociones"), QStringLiteral("promociones"),
                           codigo, descripcion))
            return;
        Posiciona(cmbPromocion, codigo.trimmed());
    });

    pnlDepartamento = new QGroupBox;
    pnlDepartamento->setObjectName("pnlDepartamento");
    auto* g = new QGridLayout(pnlDepartamento);
    cmbIva = new QComboBox;
    cmbIva->setObjectName("cmbIva");
    cmbIeps = new QComboBox;
    cmbIeps->setObjectName("cmbIeps");
    g->addWidget(new QLabel(QStringLiteral("Código IVA:")), 0, 0);
    g->addWidget(cmbIva, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Código IEPS:")), 1, 0);
    g->addWidget(cmbIeps, 1, 1);
    g->addWidget(CasillaSN("chkRequiereClave", QStringLiteral("Requiere clave:"), "requiere_clave"), 2, 0, 1, 2);
    auto* cuentas = new QGroupBox(QStringLiteral("Cuentas Contables"));
    auto* gc = new QGridLayout(cuentas);
    const struct { const char* etiqueta; const char* campo; const char* filtro; } kCuentas[] = {
        {"Ingresos Ventas", "cuenta_ingresos", "I"}, {"Compras", "cuenta_compras", "O"},
        {"Ingresos Ventas Crédito", "cuenta_poliza_ventas", "I"}};
    int fila = 0;
    for (const auto& c : kCuentas) {
        QLineEdit* e = EditMayusculas(QStringLiteral("edt_") + c.campo, c.campo, 20);
        gc->addWidget(new QLabel(QString::fromUtf8(c.etiqueta)), fila, 0);
        gc->addWidget(e, fila++, 1);
        const QString campo = QString::fromLatin1(c.campo), filtro = QString::fromLatin1(c.filtro);
        ConsultaF2(e, [this, e, campo, filtro] {
            EscogeDeCatalogo(e, campo, QStringLiteral("Cuentas Contables"), QStringLiteral("cuentas_contables"),
                             filtro, false);
        });
    }
    g->addWidget(cuentas, 3, 0, 1, 2);
    g->addWidget(CasillaSN("chkFacturaFinDia", QStringLiteral("Incluir en factura de fin de día"),
                           "considerar_factura_fin_dia"),
                 4, 0, 1, 2);
    AgregaRenglon(QString(), pnlDepartamento);
    pnlDepartamento->setVisible(Definicion == QLatin1String("1"));

    ConsultaF2(edtCategoria, [this] {
        QString codigo = edtCategoria->text(), descripcion;
        BuscaCatalogo(0, Definicion, QString(), DescripcionDefinicion, QStringLiteral("categorias_maestro"), codigo,
                      descripcion);
    });
    connect(edtCategoria, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            MuestraRegistro();
    });
    RangoReporte(rango, QStringLiteral("Todas las categorías"), QStringLiteral("Código Inicial:"),
                 QStringLiteral("Código Final:"), QStringLiteral("Categoria"),
                 "select cod_categoria, descripcion from categorias_maestro where cod_definicion = " +
                 data::Quote(Definicion) + " order by cod_categoria");
    LlenaListas();
    Revisiones = {
        Requerido("cod_categoria", edtCategoria, QStringLiteral("Debe seleccionar la Categoría.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            if (EsArticulo() || ValidaCodigoCategoria(Codigo(*Datos(), "cod_categoria"), mensaje))
                return true;
            control = edtCategoria;
            return false;
        }),
        Requerido("descripcion", edtDescripcion, QStringLiteral("Debe registrar la Descripción.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            const double comision = Datos()->FieldByName("comision").AsFloat();
            if (comision < 0 || comision > 100) {
                mensaje = QStringLiteral("El Porcentaje de comisión debe estar entre 0 y 100.");
                control = edtComision;
                return false;
            }
            return true;
        }),
        Duplicado({"cod_categoria"}, edtCategoria, QStringLiteral("La clave: %1, ya se encuentra registrada."),
                  [this](const QStringList& k) { return DMCorvanta->ExisteCategoria(Definicion, k[0]); },
                  {"cod_categoria", "descripcion"}),
    };
    Inicia(ConsultaPropia(this, QStringLiteral("qryCategoriaMaestro")));
    LlenaRangoReporte();
    // promotions and taxes added meanwhile in other windows: read again
    // after a refresh, as after a save or a cancel
    if (QAction* refresca = Accion(QStringLiteral("Refresh")))
        connect(refresca, &QAction::triggered, this, [this] {
            LlenaListas();
            MuestraRegistro();
        });
}

bool TfrmCatCategoriaActualizacion::EsArticulo() const
{
    return Definicion.size() == 1 && Definicion >= QLatin1String("1") && Definicion <= QLatin1String("6");
}

void TfrmCatCategoriaActualizacion::LlenaListas()
{
    LlenaConBlanco(cmbPromocion, QStringLiteral("PROMO"));
    LlenaConBlanco(cmbIva, QStringLiteral("IMPIVA"));
    LlenaConBlanco(cmbIeps, QStringLiteral("IMPIEPS"));
}

QString TfrmCatCategoriaActualizacion::TextoAuditoriaRegistro() const
{
    return "Categoria: " + Codigo(*Datos(), "cod_categoria") + " ";
}

bool TfrmCatCategoriaActualizacion::RehusaOperacion(Operacion op)
{
    if (op == Operacion::Editar)
        FijaDetalleAuditoria("Categoria: " + Codigo(*Datos(), "cod_categoria") + " ");
    return false;
}

bool TfrmCatCategoriaActualizacion::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        cmbPromocion->setCurrentIndex(0);
        cmbIva->setCurrentIndex(0);
        cmbIeps->setCurrentIndex(0);
        edtCategoria->setEnabled(true);
        edtCategoria->setFocus();
    } else if (op == Operacion::Editar) {
        EditaSinLlave(edtCategoria, edtDescripcion);
    }
    return true;
}

void TfrmCatCategoriaActualizacion::EscribeControlesNoLigados()
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    data::Query& d = *Datos();
    auto escribe = [&d](const char* campo, const QString& valor) {
        if (d.FieldByName(campo).AsString() != valor)
            d.FieldByName(campo).SetAsString(valor);
    };
    escribe("cod_definicion", Definicion);
    for (auto [campo, lista] : {std::pair{"cod_iva", cmbIva}, {"cod_ieps", cmbIeps}, {"cod_promocion", cmbPromocion}})
        if (lista->currentIndex() >= 0)
            escribe(campo, PrimeraPalabra(lista));
    escribe("cod_categoria", Codigo(d, "cod_categoria"));
}

void TfrmCatCategoriaActualizacion::DespuesDeConfirmar()
{
    LlenaListas();
    if (Datos() && Datos()->Active()) {
        Posiciona(cmbPromocion, Datos()->FieldByName("cod_promocion").AsString());
        Posiciona(cmbIva, Datos()->FieldByName("cod_iva").AsString());
        Posiciona(cmbIeps, Datos()->FieldByName("cod_ieps").AsString());
    }
}

void TfrmCatCategoriaActualizacion::AlCancelar(const QString&)
{
    LlenaListas();
}

void TfrmCatCategoriaActualizacion::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active())
        return;
    if (Estado.isEmpty() || Estado == QLatin1String("BAJA")) {
        Posiciona(cmbPromocion, Datos()->FieldByName("cod_promocion").AsString());
        Posiciona(cmbIva, Datos()->FieldByName("cod_iva").AsString());
        Posiciona(cmbIeps, Datos()->FieldByName("cod_ieps").AsString());
    }
    if (Estado.isEmpty())
        edtCategoria->setEnabled(true);
}

bool TfrmCatCategoriaActualizacion::BuscaConsulta(QString& codigo)
{
    QString descripcion;
    return BuscaCatalogo(0, Definicion, QString(), DescripcionDefinicion, QStringLiteral("categorias_maestro"),
                         codigo, descripcion);
}

void TfrmCatCategoriaActualizacion::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    if (!AbreDatosReporte(q,
                          "SELECT * FROM  categorias_maestro m WHERE cod_definicion = " + data::Quote(Definicion),
                          QStringLiteral(" AND cod_categoria >= :inicial AND cod_categoria <= :final"), rango,
                          QStringLiteral("m"), QStringLiteral(" ORDER BY cod_definicion,cod_categoria")))
        return;
    report::Report r;
    r.title = "Catálogo de " + DescripcionDefinicion;
    EncabezadoReporte(r, r.title,
                      {QStringLiteral("Código inicial: ") + rango.TextoInicial(),
                       QStringLiteral("Código final  : ") + rango.TextoFinal()});
    QList<ColumnaReporte> columnas{{QStringLiteral("Código"), "cod_categoria", 0, 50},
                                   {QStringLiteral("Descripción"), "descripcion", 55, 180},
                                   {"Promocion", "cod_promocion", 240, 60}};
    // the department's taxes come before the commission, its accounts after
    const bool departamento = Definicion == QLatin1String("1");
    if (departamento)
        columnas << ColumnaReporte{"IVA", "cod_iva", 305, 30} << ColumnaReporte{"IEPS", "cod_ieps", 340, 35};
    columnas << ColumnaReporte{"%Com", "comision", departamento ? 380 : 305, 45, true};
    if (departamento)
        columnas << ColumnaReporte{"Cta.Vtas.Credito", "cuenta_poliza_ventas", 430, 95}
                 << ColumnaReporte{"Cta.Ingresos Vtas", "cuenta_ingresos", 530, 95}
                 << ColumnaReporte{"Cuenta Compras", "cuenta_compras", 630, 95};
    AgregaColumnasReporte(r, columnas);
    ImprimeReporte(r, q);
}
