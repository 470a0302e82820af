#include "backoffice/catalogs/CvnCatCorridas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/search/CvnRejillaDetalle.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
constexpr int kFuncionModifica = 260;
}

TfrmCatCorridas::TfrmCatCorridas(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatCorridas");
    setWindowTitle(QStringLiteral("Catálogo de Corridas"));
    Describe({.tabla = QStringLiteral("categorias_corridas_maestro"),
              .llave = {QStringLiteral("cod_corrida")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Corrida"),
              .busqueda = QStringLiteral("Corridas")});

    dbeClave = EditMayusculas("dbeClave", "cod_corrida", 6);
    dbeNombre = EditMayusculas("dbeNombre", "descripcion", 30);
    cmbAtributo1 = new QComboBox;
    cmbAtributo1->setObjectName("cmbAtributo1");
    cmbAtributo2 = new QComboBox;
    cmbAtributo2->setObjectName("cmbAtributo2");
    for (QComboBox* c : {cmbAtributo1, cmbAtributo2}) {
        LlenaCombo(*DMCorvanta->qryTemp, *c, QStringLiteral("ATRIB"), QString(), true);
        if (c->count() == 0 || !c->itemText(0).trimmed().isEmpty())
            c->insertItem(0, QStringLiteral(" "));
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { RevisaAtributos(c); });
    }
    AgregaRenglon(QStringLiteral("Clave:"), dbeClave);
    AgregaRenglon(QStringLiteral("Nombre:"), dbeNombre);
    AgregaRenglon(QStringLiteral("Atributo 1:"), cmbAtributo1);
    AgregaRenglon(QStringLiteral("Atributo 2:"), cmbAtributo2);

    qryCorridasDetalle_ = std::make_unique<data::Query>(DMComun->Conexion0());
    pagDetalle = new QTabWidget;
    pagDetalle->setObjectName("pagDetalle");
    TabCorridas = new QWidget;
    TabCorridas->setObjectName("TabCorridas");
    auto* caja = new QVBoxLayout(TabCorridas);
    dbgCorridas = new TRejillaDetalle;
    dbgCorridas->setObjectName("dbgCorridas");
    caja->addWidget(dbgCorridas);
    pagDetalle->addTab(TabCorridas, QStringLiteral("&Corridas"));
    AgregaRenglon(QString(), pagDetalle);
    dbgCorridas->ValoresNuevos = [this](data::DataSet& d) { d.FieldByName("cod_corrida").SetAsString(Clave()); };
    dbgCorridas->Valida = [this](data::DataSet& d, QString& mensaje, int& columna) {
        return ValidaPar(d, mensaje, columna);
    };
    dbgCorridas->PuedeAgregar = [](data::DataSet& d) {
        return !d.FieldByName("cod_atributo1").AsString().trimmed().isEmpty();
    };
    dbgCorridas->installEventFilter(this);
    qryCorridasDetalle_->SetSQL(
        "SELECT * FROM categorias_corridas_detalle  WHERE cod_corrida= " + data::Quote(QString()) +
        " ORDER BY cod_corrida");
    qryCorridasDetalle_->Open();
    dbgCorridas->Asigna(qryCorridasDetalle_.get(),
                        {{"cod_atributo1", QString(), 8, true, false,
                          [this](QString& valor) { return ConsultaAtributo(0, valor); }},
                         {"cod_atributo2", QString(), 8, true, false,
                          [this](QString& valor) { return ConsultaAtributo(1, valor); }}});

    ConsultaF2(dbeClave, [this] {
        QString codigo = dbeClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Corridas"),
                      QStringLiteral("categorias_corridas_maestro"), codigo, descripcion);
    });
    connect(dbeClave, &QLineEdit::editingFinished, this, [this] {
        const QString clave = dbeClave->text().trimmed();
        if (Estado != QLatin1String("ALTA") || clave.isEmpty() || !DMCorvanta->ExisteCorrida(clave))
            return;
        MuestraMensaje("Corrida " + clave + " ya existente");
        Datos()->FieldByName("cod_corrida").SetAsString(QString());
        Ligas()->Refresh();
        dbeClave->setFocus();
    });

    RangoReporte(rango, QStringLiteral("Todas las corridas"), QStringLiteral("Corrida Inicial:"),
                 QStringLiteral("Corrida Final:"), QStringLiteral("Corrida"),
                 QStringLiteral("select cod_corrida, descripcion from categorias_corridas_maestro order by cod_corrida"));
    rango.todos->setObjectName("cbxRepTodasPromociones");
    qryCorridasMaestro_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryCorridasMaestro_->SetName(QStringLiteral("qryCorridasMaestro"));
    Revisiones = {
        // the grid's pending row first, with the cell being typed in: a
        // refused one stops the save (it said why)
        Regla([this](QString&, QWidget*& control) {
            if (dbgCorridas->GuardaTecleado())
                return true;
            control = dbgCorridas;
            return false;
        }),
        Requerido("cod_corrida", dbeClave, QStringLiteral("Debe seleccionar la Clave.")),
        Duplicado({"cod_corrida"}, dbeClave, QStringLiteral("La Corrida: %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteCorrida(k[0]); },
                  {"cod_corrida", "descripcion"}),
    };
    Inicia(qryCorridasMaestro_.get());
    LlenaRangoReporte();
    HabilitaPaginas();
}

TfrmCatCorridas::~TfrmCatCorridas() = default;

QString TfrmCatCorridas::Clave() const
{
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"))
        return dbeClave->text().trimmed();
    return Datos() ? Datos()->FieldByName("cod_corrida").AsString().trimmed() : QString();
}

QString TfrmCatCorridas::Definicion(const QComboBox* lista) const
{
    return lista->currentIndex() > 0 ? lista->currentText().trimmed().section(QLatin1Char(' '), 0, 0) : QString();
}

QString TfrmCatCorridas::TextoAuditoriaRegistro() const { return "Corrida: " + Clave() + " "; }

void TfrmCatCorridas::HabilitaPaginas()
{
    const bool edita = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
                       Estado == QLatin1String("BUSCANDO");
    TabCorridas->setEnabled(edita && gUsaAtributos);
    dbgCorridas->FijaEditable(edita && gUsaAtributos);
}

void TfrmCatCorridas::AbreAtributos()
{
    data::Query& q = *qryCorridasDetalle_;
    QString error;
    DMComun->AbreConsulta(true, true, q,
                          "SELECT * FROM categorias_corridas_detalle  WHERE cod_corrida= " + data::Quote(Clave()) +
                              " ORDER BY cod_corrida",
                          error);
    const QComboBox* listas[] = {cmbAtributo1, cmbAtributo2};
    for (int i = 0; i < 2; ++i) {
        const QString definicion = Definicion(listas[i]);
        QString descripcion;
        if (!definicion.isEmpty())
            DMCorvanta->DescripcionDefinicion(definicion, descripcion);
        dbgCorridas->FijaColumna(i, descripcion.trimmed(), !definicion.isEmpty());
    }
    if (q.Active() && q.IsEmpty() && dbgCorridas->Editable() && !Definicion(cmbAtributo1).isEmpty())
        q.Append();
}

void TfrmCatCorridas::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active())
        return;
    mostrando_ = true;
    cmbAtributo1->setCurrentIndex(qMax(0, IndiceComboCampo(*cmbAtributo1, Datos()->FieldByName("id_atributo1"))));
    cmbAtributo2->setCurrentIndex(qMax(0, IndiceComboCampo(*cmbAtributo2, Datos()->FieldByName("id_atributo2"))));
    mostrando_ = false;
    HabilitaPaginas();
    AbreAtributos();
}

void TfrmCatCorridas::RevisaAtributos(QComboBox* lista)
{
    if (mostrando_ || (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA")))
        return;
    QComboBox* otra = lista == cmbAtributo1 ? cmbAtributo2 : cmbAtributo1;
    if (lista->currentIndex() > 0 && lista->currentIndex() == otra->currentIndex()) {
        MuestraMensaje(QStringLiteral("Los atributos 1 y 2 deben ser diferentes."));
        mostrando_ = true;
        lista->setCurrentIndex(0);
        mostrando_ = false;
        lista->setFocus();
    }
    AbreAtributos();
}

bool TfrmCatCorridas::DespuesDeIniciar(Operacion op)
{
    altaEnCurso_ = op == Operacion::Nuevo;
    HabilitaPaginas();
    if (op == Operacion::Nuevo) {
        mostrando_ = true;
        cmbAtributo1->setCurrentIndex(0);
        cmbAtributo2->setCurrentIndex(0);
        mostrando_ = false;
        pagDetalle->setCurrentWidget(TabCorridas);
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
        AbreAtributos();
    } else if (op == Operacion::Editar) {
        dbeClave->setEnabled(false);
        dbeNombre->setFocus();
        AbreAtributos();
    }
    return true;
}

void TfrmCatCorridas::TeclaEnRejillaEnOperacion()
{
    HabilitaPaginas();
    if (Estado == QLatin1String("MODIFICA"))
        dbeClave->setEnabled(false);
}

bool TfrmCatCorridas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgCorridas && evento->type() == QEvent::FocusIn && dbgCorridas->Editable()) {
        if (Clave().isEmpty()) {
            MuestraMensaje(QStringLiteral("Clave indefinida"));
            dbeClave->setFocus();
            return false;
        }
        if (Definicion(cmbAtributo1).isEmpty()) {
            MuestraMensaje(QStringLiteral("El atributo 1 no puede quedar en blanco"));
            cmbAtributo1->setFocus();
            return false;
        }
        const data::DataSetState s = qryCorridasDetalle_->State();
        if (s != data::DataSetState::Edit && s != data::DataSetState::Insert)
            AbreAtributos();
    }
    return TFrmCatalogo::eventFilter(objeto, evento);
}

bool TfrmCatCorridas::ConsultaAtributo(int columna, QString& valor)
{
    const QString definicion = Definicion(columna == 0 ? cmbAtributo1 : cmbAtributo2);
    QString titulo;
    if (!definicion.isEmpty())
        DMCorvanta->DescripcionDefinicion(definicion, titulo);
    if (titulo.trimmed().isEmpty()) {
        MuestraMensaje(columna == 0 ? QStringLiteral("Id. Atributo 1 indefinido")
                                    : QStringLiteral("Id. Atributo 2 indefinido"));
        return false;
    }
    QString descripcion;
    return BuscaCatalogo(0, definicion, QString(), titulo.trimmed(), QStringLiteral("categorias_maestro"), valor,
                         descripcion);
}

bool TfrmCatCorridas::ValidaPar(data::DataSet& d, QString& mensaje, int& columna)
{
    const QString clave = Clave();
    if (clave.isEmpty()) {
        mensaje = QStringLiteral("Clave de corrida indefinida");
        return false;
    }
    // a new run's pairs never join a stored run of the same key
    if (Estado == QLatin1String("ALTA") && DMCorvanta->ExisteCorrida(clave)) {
        mensaje = "Corrida " + clave + " ya existente";
        return false;
    }
    if (d.FieldByName("cod_corrida").AsString() != clave)
        d.FieldByName("cod_corrida").SetAsString(clave);
    const QString codigos[] = {d.FieldByName("cod_atributo1").AsString().trimmed(),
                               d.FieldByName("cod_atributo2").AsString().trimmed()};
    const QComboBox* listas[] = {cmbAtributo1, cmbAtributo2};
    for (int i = 0; i < 2; ++i) {
        const QString definicion = Definicion(listas[i]);
        if (codigos[i].isEmpty())
            continue;
        if (!DMCorvanta->ExisteCategoria(definicion, codigos[i])) {
            QString descripcion;
            if (!definicion.isEmpty())
                DMCorvanta->DescripcionDefinicion(definicion, descripcion);
            mensaje = "No existe " + descripcion.trimmed() + " " + codigos[i];
            columna = i;
            return false;
        }
    }
    if ((!codigos[0].isEmpty() || !codigos[1].isEmpty()) && d.State() == data::DataSetState::Insert &&
        DMCorvanta->ExisteAtributoCorrida(clave, codigos[0], codigos[1])) {
        mensaje = QStringLiteral("Atributos ya registrados para esta corrida");
        columna = 0;
        return false;
    }
    return true;
}

void TfrmCatCorridas::EscribeControlesNoLigados()
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    data::Query& d = *Datos();
    if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
        d.Edit();
    const QString a1 = Definicion(cmbAtributo1), a2 = Definicion(cmbAtributo2);
    if (d.FieldByName("id_atributo1").AsString().trimmed() != a1)
        d.FieldByName("id_atributo1").SetAsString(a1);
    if (d.FieldByName("id_atributo2").AsString().trimmed() != a2)
        d.FieldByName("id_atributo2").SetAsString(a2);
}

bool TfrmCatCorridas::BorraPares(const QString& clave, QString& error)
{
    return DMComun->EjecutaSQL(false, true,
                               "DELETE FROM categorias_corridas_detalle where cod_corrida=" + data::Quote(clave), error);
}

// A deleted run takes its pairs with it, in the same transaction.
bool TfrmCatCorridas::AntesDelRenglon(data::Connection&, QString& error)
{
    if (Estado == QLatin1String("BAJA") && gUsaAtributos)
        return BorraPares(Clave(), error);
    return true;
}

void TfrmCatCorridas::DespuesDeConfirmar() { altaEnCurso_ = false; }

// The pairs posted while a new run was typed go with the cancelled run: by
// the key typed before the cancel, and never the pairs of a stored run.
void TfrmCatCorridas::AlCancelar(const QString& llave)
{
    const QString clave = llave.trimmed();
    if (gUsaAtributos && altaEnCurso_ && !clave.isEmpty() && !DMCorvanta->ExisteCorrida(clave)) {
        QString error;
        if (!BorraPares(clave, error))
            ui::Message(error, {}, ui::Icon::Error);
    }
    altaEnCurso_ = false;
    HabilitaPaginas();
}

void TfrmCatCorridas::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    if (!AbreDatosReporte(q,
                          QStringLiteral("SELECT *  FROM  categorias_corridas_maestro cm INNER JOIN "
                                         "categorias_corridas_detalle cd ON cm.cod_corrida = cd.cod_corrida "),
                          QStringLiteral(" WHERE cm.cod_corrida >= :inicial AND   cm.cod_corrida <= :final"), rango,
                          QStringLiteral("cm"), QStringLiteral(" ORDER BY cm.cod_corrida")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catálogo de Corridas");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Corrida inicial: " + rango.TextoInicial(), "Corrida final  : " + rango.TextoFinal()});
    AgregaColumnasReporte(r, {{"Clave", "cod_corrida", 0, 70},
                              {"Descripción", "descripcion", 80, 260},
                              {"Atributo1", "cod_atributo1", 350, 90},
                              {"Atributo2", "cod_atributo2", 450, 90}});
    ImprimeReporte(r, q);
}
