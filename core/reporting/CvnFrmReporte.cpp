#include "core/reporting/CvnFrmReporte.h"

#include <algorithm>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaTiposMovimiento.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Metrics.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TabOrder.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace {

} // namespace

QString FormateaValorReporte(const QVariant& valor, const QString& mascara)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QMetaType::Type tipo = QMetaType::Type(valor.typeId());
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate) {
        const QDateTime fh = tipo == QMetaType::QDate ? QDateTime(valor.toDate(), QTime(0, 0))
                                                      : valor.toDateTime();
        return FormateaFechaHora(mascara.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mascara, fh);
    }
    const bool numero = tipo == QMetaType::Double || tipo == QMetaType::Int ||
                        tipo == QMetaType::LongLong || tipo == QMetaType::UInt ||
                        tipo == QMetaType::ULongLong || tipo == QMetaType::Float;
    // the system's own masks, read when the report runs
    if (numero && mascara == QLatin1String("[cantidad]"))
        return reportes::CantidadReporte(valor.toDouble());
    if (numero && mascara == QLatin1String("[importe]"))
        return FormateaNumero(gFormatoImporte, valor.toDouble());
    if (numero && !mascara.isEmpty())
        return FormateaNumero(mascara, valor.toDouble());
    if (numero && (tipo == QMetaType::Double || tipo == QMetaType::Float))
        return QString::number(valor.toDouble(), 'g', 15);
    return valor.toString();
}

TfrmRepBase::TfrmRepBase(const reportes::TTablaReporte& tabla, QWidget* parent)
    : QWidget(parent)
    , qryMOvimientos(std::make_unique<data::Query>())
    , FTabla(tabla)
{
    setAttribute(Qt::WA_DeleteOnClose);
    data::Connection* conexion = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    qryMOvimientos->SetConnection(conexion);
    qryMOvimientos->SetName("qryMOvimientos");

    auto* principal = new QVBoxLayout(this);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName("PageControl");
    principal->addWidget(PageControl);
    TbShtParametros = new QWidget;
    TbShtParametros->setObjectName("TbShtParametros");
    TbShtReporte = new QWidget;
    TbShtReporte->setObjectName("TbShtReporte");
    PageControl->addWidget(TbShtParametros);
    PageControl->addWidget(TbShtReporte);

    auto* capa = new QVBoxLayout(TbShtParametros);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("PnlParametros");
    scroll->setWidgetResizable(true);
    capa->addWidget(scroll);
    auto* panel = new QWidget;
    scroll->setWidget(panel);
    LayoutParametros = new QVBoxLayout(panel);

    auto* fechas = new QGridLayout;
    dtpFechaIni = new QDateEdit;
    dtpFechaIni->setObjectName("dtpFechaIni");
    dtpFechaFin = new QDateEdit;
    dtpFechaFin->setObjectName("dtpFechaFin");
    for (QDateEdit* e : {dtpFechaIni, dtpFechaFin}) {
        e->setDisplayFormat("dd/MM/yyyy");
        e->setCalendarPopup(true);
    }
    auto* lblIni = new QLabel("Fecha &Inicial:");
    lblIni->setBuddy(dtpFechaIni);
    auto* lblFin = new QLabel("Fecha &Final:");
    lblFin->setObjectName("lblFechaFin");
    lblFin->setBuddy(dtpFechaFin);
    fechas->addWidget(lblIni, 0, 0);
    fechas->addWidget(dtpFechaIni, 0, 1);
    fechas->addWidget(lblFin, 1, 0);
    fechas->addWidget(dtpFechaFin, 1, 1);
    LayoutParametros->addLayout(fechas);

    grbSucursales = new QGroupBox("Sucursal");
    grbSucursales->setObjectName("grbSucursales");
    auto* suc = new QGridLayout(grbSucursales);
    cbxTodosSucursal = new QCheckBox("Todos");
    cbxTodosSucursal->setObjectName("cbxTodosSucursal");
    cbxTodosSucursal->setChecked(true);
    lblSucursalIni = new QLabel("Inicial:");
    lblSucursalFin = new QLabel("Final:");
    cmbSucursalIni = new QComboBox;
    cmbSucursalIni->setObjectName("cmbSucursalIni");
    cmbSucursalFin = new QComboBox;
    cmbSucursalFin->setObjectName("cmbSucursalFin");
    // a caption with a mnemonic ("&Sucursal:") needs its combo as buddy
    lblSucursalIni->setBuddy(cmbSucursalIni);
    lblSucursalFin->setBuddy(cmbSucursalFin);
    suc->addWidget(cbxTodosSucursal, 0, 0, 1, 2);
    suc->addWidget(lblSucursalIni, 1, 0);
    suc->addWidget(cmbSucursalIni, 1, 1);
    suc->addWidget(lblSucursalFin, 2, 0);
    suc->addWidget(cmbSucursalFin, 2, 1);
    LayoutParametros->addWidget(grbSucursales);

    FTipos = new TRejillaTiposMovimiento;
    FTipos->SoloTeclado = FTabla.tiposSoloTeclado;
    grbTiposMovimiento = FTipos;
    cbxTipoMovimiento = FTipos->cbxTipoMovimiento;
    dbgTiposMovimiento = FTipos->dbgTiposMovimiento;
    qryTipoMovimiento = FTipos->qryTipoMovimiento.get();
    DSTipoMovimiento = FTipos->DSTipoMovimiento;
    LayoutParametros->addWidget(grbTiposMovimiento);

    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton("&Aceptar");
    btnAceptar->setObjectName("btnAceptar");
    btnSalir = new QPushButton("&Salir");
    btnSalir->setObjectName("btnSalir");
    // Esc as well, without taking Alt+S from the caption
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, btnSalir, &QPushButton::click);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnSalir);
    LayoutParametros->addStretch();
    capa->addLayout(botones);
    // three panels; the third shows "F2 Consulta" and the progress texts
    StBarCat = new QStatusBar;
    StBarCat->setObjectName("StBarCat");
    StBarCat->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel;
        panel->setObjectName("StBarCatPanel" + QString::number(i));
        panel->setMinimumWidth(i == 0 ? 200 : i == 1 ? 300 : 50);
        StBarCat->addWidget(panel, i == 2 ? 1 : 0);
    }
    principal->addWidget(StBarCat);

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    // during a run the first Salir only asks the run to stop
    connect(btnSalir, &QPushButton::clicked, this, [this] {
        if (Procesando)
            Procesando = false;
        else
            close();
    });
    connect(cbxTodosSucursal, &QCheckBox::toggled, this, [this] { cbxTodosSucursalClick(); });
    cmbSucursalIni->installEventFilter(this);
    cmbSucursalFin->installEventFilter(this);
    qApp->installEventFilter(this);

    setWindowTitle(FTabla.ventana);
    // the table's own groups, after the dates and the branches
    using reportes::TParametro;
    int posicion = 2;
    for (const TParametro p : FTabla.parametros) {
        switch (p) {
        case TParametro::Sucursal:
            cbxTodosSucursal->hide();
            lblSucursalFin->hide();
            cmbSucursalFin->hide();
            if (!FTabla.rotuloSucursal.isEmpty())
                lblSucursalIni->setText(FTabla.rotuloSucursal);
            AgregaBusquedaF2(cmbSucursalIni, "sucursales", "Sucursales", 3);
            break;
        case TParametro::Empleados:
        case TParametro::Cajeros:
            LayoutParametros->insertWidget(posicion++, RangoTodos("Empleados", "Empleados",
                                                                  cbxTodosEmpleados,
                                                                  cmbEmpleadoIni, cmbEmpleadoFin));
            if (p == TParametro::Cajeros)
                cbxTodosEmpleados->setObjectName("cbxTodoEmpleados");
            AgregaBusquedaF2(cmbEmpleadoIni, "fun_usuarios", "Empleados", 6);
            AgregaBusquedaF2(cmbEmpleadoFin, "fun_usuarios", "Empleados", 6);
            break;
        case TParametro::Funciones:
            LayoutParametros->insertWidget(posicion++, RangoTodos("Funciones", "Funciones",
                                                                  cbxTodosFunciones,
                                                                  cmbFuncionIni, cmbFuncionFin));
            cmbFuncionIni->setObjectName("cmbFuncionIni");
            cmbFuncionFin->setObjectName("cmbFuncionFin");
            AgregaBusquedaF2(cmbFuncionIni, "fun_funciones", "Funciones de Seguridad", 3);
            AgregaBusquedaF2(cmbFuncionFin, "fun_funciones", "Funciones de Seguridad", 3);
            break;
        case TParametro::FormaPago: {
            auto* grupo = new QGroupBox("Forma Pago");
            auto* capa = new QVBoxLayout(grupo);
            cmbFormaPago = new QComboBox;
            cmbFormaPago->setObjectName("cmbFormaPago");
            capa->addWidget(cmbFormaPago);
            LayoutParametros->insertWidget(posicion++, grupo);
            AgregaBusquedaF2(cmbFormaPago, "pagos", "Formas de pago", 3);
            break;
        }
        case TParametro::Articulos:
            LayoutParametros->insertWidget(posicion++, GrupoArticulos());
            break;
        case TParametro::Impuestos:
            LayoutParametros->insertWidget(posicion++, RangoTodos("Impuestos", "Impuestos",
                                                                  cbxTodosImpuesto,
                                                                  cmbImpuestoIni, cmbImpuestoFin));
            cbxTodosImpuesto->setObjectName("cbxTodosImpuesto");
            break;
        case TParametro::Horas:
            LayoutParametros->insertWidget(1, GrupoHoras());
            ++posicion;
            break;
        case TParametro::Clasificacion:
            LayoutParametros->insertWidget(posicion++, GrupoClasificacion());
            break;
        case TParametro::AgruparPor:
            LayoutParametros->insertWidget(posicion++, GrupoAgruparPor());
            break;
        case TParametro::ProcesarPor:
        case TParametro::ProcesarPorListas:
        case TParametro::Departamentos:
        case TParametro::FiltroExistencia:
        case TParametro::FiltroEstatus:
        case TParametro::Conteo:
            LayoutParametros->insertWidget(posicion++, GrupoExistencias(p));
            break;
        case TParametro::Sucursales:
        case TParametro::TiposMovimiento:
            break;
        }
    }
    // the tick boxes, after every group
    for (const reportes::TCasilla& c : FTabla.casillas) {
        auto* caja = new QCheckBox(c.texto);
        caja->setObjectName(c.nombre);
        caja->setChecked(c.marcada);
        LayoutParametros->insertWidget(LayoutParametros->count() - 1, caja);
    }
    if (FTabla.controles) {
        auto* propios = new QVBoxLayout;
        LayoutParametros->insertLayout(LayoutParametros->count() - 1, propios);
        FTabla.controles(*this, *propios);
    }
    AgregaOpciones();
}



QGroupBox* TfrmRepBase::RangoEdits(const QString& titulo, const QString& textoTodos, QCheckBox*& todos,
                                   QLineEdit*& ini, QLineEdit*& fin, QLabel** lblIni, QLabel** lblFin)
{
    auto* g = new QGroupBox(titulo);
    auto* capa = new QGridLayout(g);
    todos = new QCheckBox(textoTodos);
    todos->setChecked(true);
    ini = new QLineEdit;
    fin = new QLineEdit;
    auto* etiquetaIni = new QLabel("Inicial:");
    auto* etiquetaFin = new QLabel("Final:");
    capa->addWidget(todos, 0, 0, 1, 2);
    capa->addWidget(etiquetaIni, 1, 0);
    capa->addWidget(ini, 1, 1);
    capa->addWidget(etiquetaFin, 2, 0);
    capa->addWidget(fin, 2, 1);
    if (lblIni)
        *lblIni = etiquetaIni;
    if (lblFin)
        *lblFin = etiquetaFin;
    auto habilita = [caja = todos, ini, fin, etiquetaIni, etiquetaFin](bool enfoca) {
        const bool on = !caja->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(ini), static_cast<QWidget*>(fin),
                           static_cast<QWidget*>(etiquetaIni), static_cast<QWidget*>(etiquetaFin)})
            w->setEnabled(on);
        if (on && enfoca)
            ini->setFocus();
    };
    habilita(false);
    QObject::connect(todos, &QCheckBox::toggled, g, [habilita] { habilita(true); });
    return g;
}

QGroupBox* TfrmRepBase::GrupoArticulos()
{
    auto* g = RangoEdits(QString::fromUtf8("Artículos"), "Todos", cbxTodosArticulos, edtArtIni, edtArtFin);
    g->setObjectName("grbArticulos");
    cbxTodosArticulos->setObjectName("cbxTodosArticulos");
    edtArtIni->setObjectName("edtArtIni");
    edtArtFin->setObjectName("edtArtFin");
    // F2 in an article edit: the article search from its text
    for (QLineEdit* e : {edtArtIni, edtArtFin})
        e->installEventFilter(this);
    return g;
}

QGroupBox* TfrmRepBase::GrupoHoras()
{
    auto* g = new QGroupBox("Horas de venta");
    auto* capa = new QGridLayout(g);
    chbPorHora = new QCheckBox("Ventas por hora");
    chbPorHora->setObjectName("chbPorHora");
    DTPHoraIni = new QTimeEdit(QTime(0, 0));
    DTPHoraIni->setObjectName("DTPHoraIni");
    DTPHoraFin = new QTimeEdit(QTime(23, 59, 58));
    DTPHoraFin->setObjectName("DTPHoraFin");
    capa->addWidget(chbPorHora, 0, 0, 1, 2);
    capa->addWidget(new QLabel("Hora Inicial"), 1, 0);
    capa->addWidget(DTPHoraIni, 1, 1);
    capa->addWidget(new QLabel("Hora Final"), 2, 0);
    capa->addWidget(DTPHoraFin, 2, 1);
    auto habilita = [this] {
        const bool on = chbPorHora->isChecked();
        DTPHoraIni->setEnabled(on);
        DTPHoraFin->setEnabled(on);
        if (!on) {
            DTPHoraIni->setTime(QTime(0, 0));
            DTPHoraFin->setTime(QTime(23, 59, 58));
        }
    };
    for (QTimeEdit* e : {DTPHoraIni, DTPHoraFin})
        e->setDisplayFormat("HH:mm");
    habilita();
    connect(chbPorHora, &QCheckBox::toggled, this, habilita);
    return g;
}

QGroupBox* TfrmRepBase::GrupoClasificacion()
{
    auto* g = new QGroupBox(QString::fromUtf8("Clasificación"));
    auto* capa = new QGridLayout(g);
    rgpClasificacion = new QGroupBox;
    rgpClasificacion->setObjectName("rgpClasificacion");
    auto* radios = new QGridLayout(rgpClasificacion);
    FClasificaciones = new QButtonGroup(this);
    for (int i = 0; i <= 6; ++i) {
        auto* r = new QRadioButton(i == 0 ? QStringLiteral("Proveedor") : QString());
        r->setObjectName("rgpClasificacion" + QString::number(i));
        r->setVisible(i == 0);
        FClasificaciones->addButton(r, i);
        radios->addWidget(r, i / 4, i % 4);
    }
    QGroupBox* rango = RangoTodos(QString(), "Clasificaciones", cbxTodoClasificacion,
                                  cmbClasificacionIni, cmbClasificacionFin);
    cbxTodoClasificacion->setObjectName("cbxTodoClasificacion");
    cmbClasificacionIni->setObjectName("cmbClasificacionIni");
    cmbClasificacionFin->setObjectName("cmbClasificacionFin");
    for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin})
        c->setEditable(true);
    capa->addWidget(rgpClasificacion, 0, 0);
    capa->addWidget(rango, 1, 0);
    connect(FClasificaciones, &QButtonGroup::idClicked, this, [this] { rgpClasificacionClick(); });
    connect(FClasificaciones, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            rgpClasificacionClick();
    });
    return g;
}

QGroupBox* TfrmRepBase::GrupoAgruparPor()
{
    rgpAgruparPor = new QGroupBox("Agrupar Por");
    rgpAgruparPor->setObjectName("rgpAgruparPor");
    auto* capa = new QHBoxLayout(rgpAgruparPor);
    FAgrupaciones = new QButtonGroup(this);
    const char* nombres[] = {"rbtNoAgrupar", "rbtDia", "rbtMes"};
    const char* textos[] = {"No agrupar", "Dia", "Mes"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(textos[i]);
        r->setObjectName(nombres[i]);
        r->setChecked(i == 0);
        FAgrupaciones->addButton(r, i);
        capa->addWidget(r);
    }
    return rgpAgruparPor;
}

int TfrmRepBase::Clasificacion() const
{
    return FClasificaciones ? FClasificaciones->checkedId() : -1;
}

int TfrmRepBase::AgruparPor() const
{
    return FAgrupaciones ? FAgrupaciones->checkedId() : -1;
}

bool TfrmRepBase::EsMatriz()
{
    return DMComun && DMComun->DataGenerales &&
           gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
}

QString TfrmRepBase::CodigoArticulo(const QLineEdit& edit)
{
    return QuitaEspacios(ExtraeCampo(edit.text(), " ", 1));
}

QString TfrmRepBase::TablaTrabajo(TSQLFijo prefijo)
{
    QString nombre;
    NombreTablaTemporal(prefijo, nombre);
    if (!FTablasTrabajo.contains(nombre))
        FTablasTrabajo << nombre;
    return nombre;
}

// The supplier and the category levels that have a definition; the first
// item chosen.
void TfrmRepBase::LlenaClasificaciones()
{
    if (!FClasificaciones || !DMCorvanta || !DMComun)
        return;
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    for (int i = 1; i <= 6; ++i)
        FClasificaciones->button(i)->setVisible(false);
    if (DMComun->AbreConsulta(false, true, q,
                              "SELECT cod_definicion, descripcion FROM categorias_definicion WHERE "
                              "cod_definicion >= " + data::Quote("1") + " AND  cod_definicion <= " +
                                  data::Quote("6") + " ORDER BY cod_definicion ",
                              error)) {
        for (q.First(); !q.Eof(); q.Next()) {
            const int n = q.FieldByName("cod_definicion").AsString().toInt();
            if (n < 1 || n > 6)
                continue;
            QAbstractButton* b = FClasificaciones->button(n);
            b->setText(q.FieldByName("descripcion").AsString().trimmed());
            b->setVisible(true);
        }
    }
    q.Close();
    FClasificaciones->button(0)->setChecked(true);
    rgpClasificacionClick();
}

// The lowest and the highest code of the classification, as code and name.
void TfrmRepBase::rgpClasificacionClick()
{
    if (!cmbClasificacionIni || !DMComun || !DMReporte)
        return;
    const int n = Clasificacion();
    if (n < 0 || n > 6)
        return;
    const data::Kind k = TipoBase();
    auto extremo = [&](bool ultimo) -> QString {
        const QString orden = ultimo ? QStringLiteral(" desc") : QString();
        const QString sql =
            n == 0 ? "select " + data::dialect::Top(k, 1) +
                         "cod_provedor, nombre from provedores_maestro order by cod_provedor" +
                         orden + data::dialect::Limit(k, 1)
                   : "select " + data::dialect::Top(k, 1) +
                         "cod_categoria, descripcion from categorias_maestro where cod_definicion=" +
                         data::Quote(QString::number(n)) + " order by cod_categoria" + orden +
                         data::dialect::Limit(k, 1);
        data::Query& q = *DMReporte->qryTemp;
        QString error, texto;
        // a failing look-up is shown and logged; the combo stays empty
        if (DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty())
            texto = q.Fields(0).AsString().trimmed() + " " + q.Fields(1).AsString().trimmed();
        q.Close();
        return texto;
    };
    cmbClasificacionIni->clear();
    cmbClasificacionFin->clear();
    cmbClasificacionIni->addItem(extremo(false));
    cmbClasificacionFin->addItem(extremo(true));
    cmbClasificacionIni->setCurrentIndex(0);
    cmbClasificacionFin->setCurrentIndex(cmbClasificacionFin->count() - 1);
}

const reportes::TTablaReporte& TfrmRepBase::Diseno() const
{
    return FDiseno ? *FDiseno : FTabla;
}

bool TfrmRepBase::Usa(reportes::TParametro parametro) const
{
    return FTabla.parametros.contains(parametro);
}

TfrmRepBase::~TfrmRepBase()
{
    qApp->removeEventFilter(this);
    // the window still closes once this part is gone: the watcher of the
    // classification boxes must not see those last focus changes
    delete findChild<QObject*>(QStringLiteral("VigilaProcesarPor"), Qt::FindDirectChildrenOnly);
}

void TfrmRepBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
        OrdenaTabulador();
    }
}

// Creation order would put a report's own groups after the movement types,
// so Tab passed over them.
void TfrmRepBase::OrdenaTabulador()
{
    QList<QWidget*> orden = ui::VisualOrder(LayoutParametros);
    for (QPushButton* b : {btnAceptar, btnSalir})
        if (!orden.contains(b))
            orden << b;
    ui::SetTabOrder(orden);
}

void TfrmRepBase::closeEvent(QCloseEvent* event)
{
    FTipos->Cierra();
    qryMOvimientos->Close();
    QWidget::closeEvent(event);
}

QString TfrmRepBase::CodigoCombo(const QComboBox& combo)
{
    return ExtraeCampo(combo.currentText(), " ", 1);
}

void TfrmRepBase::FormShow()
{
    const QDate hoy = HoyReloj();
    dtpFechaIni->setDate(FTabla.fechaUnica ? hoy : PrimerDiaMes(hoy));
    dtpFechaFin->setDate(hoy);
    bool matriz = false;
    const bool sucursales = Usa(reportes::TParametro::Sucursales) ||
                            Usa(reportes::TParametro::Sucursal);
    const bool tipos = Usa(reportes::TParametro::TiposMovimiento);
    if (sucursales && DMReporte && DMComun) {
        LlenaCombosSucursales(*DMReporte->qryReporte, *cmbSucursalIni, *cmbSucursalFin);
        matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    }
    grbSucursales->setVisible(sucursales);
    cmbSucursalIni->setEnabled(matriz);
    cmbSucursalFin->setEnabled(matriz);
    cbxTodosSucursal->setEnabled(matriz);
    {
        const QSignalBlocker bloqueo(cbxTodosSucursal);
        cbxTodosSucursal->setChecked(true);
    }
    if (FTabla.rangoSucursalFijo) {
        const QSignalBlocker bloqueo(cbxTodosSucursal);
        cbxTodosSucursal->setChecked(false);
        cbxTodosSucursal->hide();
    }
    PageControl->setCurrentIndex(0);
    dtpFechaIni->setFocus();
    HabilitaSucursales();
    grbTiposMovimiento->setVisible(tipos);
    FTipos->FMarcarTodos = true;
    if (tipos)
        FTipos->Carga(FTabla.tipos);
    if (FTabla.alMostrar)
        FTabla.alMostrar(*this);
    LlenaParametros();
}

void TfrmRepBase::LlenaParametros()
{
    if (!DMReporte || !DMComun)
        return;
    using reportes::TParametro;
    data::Query& consulta = *DMReporte->qryReporte;
    const bool matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    auto todos = [](QCheckBox* c) {
        c->setChecked(false);
        c->setChecked(true);
    };
    for (const TParametro p : FTabla.parametros) {
        switch (p) {
        case TParametro::Sucursal: {
            LlenaCombo(consulta, *cmbSucursalIni, "SUC", QString(), false);
            const QString propia =
                FTabla.sucursalDeLaCaja
                    ? gSucursal
                    : DMComun->DataGenerales->FieldByName("numero_sucursal").AsString();
            const int i = BuscaEnCombo(cmbSucursalIni, propia, 3);
            if (i >= 0)
                cmbSucursalIni->setCurrentIndex(i);
            cmbSucursalIni->setEnabled(matriz);
            break;
        }
        case TParametro::Empleados:
            LlenaCombo(consulta, *cmbEmpleadoIni, "USU", QString(), false);
            LlenaCombo(consulta, *cmbEmpleadoFin, "USU", QString(), false);
            todos(cbxTodosEmpleados);
            break;
        case TParametro::Cajeros:
            LlenaCombosUsuarios(consulta, *cmbEmpleadoIni, *cmbEmpleadoFin);
            todos(cbxTodosEmpleados);
            break;
        case TParametro::Funciones:
            LlenaCombo(consulta, *cmbFuncionIni, "FUN", QString(), false);
            LlenaCombo(consulta, *cmbFuncionFin, "FUN", QString(), false);
            todos(cbxTodosFunciones);
            break;
        case TParametro::FormaPago:
            LlenaCombo(consulta, *cmbFormaPago, "PAG", QString(), true);
            cmbFormaPago->setCurrentIndex(0);
            break;
        case TParametro::Articulos:
            PrimerUltimoArticulo(*edtArtIni, *edtArtFin);
            break;
        case TParametro::Impuestos:
            LlenaCombo(consulta, *cmbImpuestoIni, "IMP", QString(), false);
            LlenaCombo(consulta, *cmbImpuestoFin, "IMP", QString(), false);
            todos(cbxTodosImpuesto);
            break;
        case TParametro::Clasificacion:
            LlenaClasificaciones();
            todos(cbxTodoClasificacion);
            break;
        case TParametro::ProcesarPor:
        case TParametro::ProcesarPorListas:
        case TParametro::Departamentos:
        case TParametro::FiltroExistencia:
        case TParametro::FiltroEstatus:
        case TParametro::Conteo:
            LlenaExistencias(p);
            break;
        case TParametro::Horas:
        case TParametro::AgruparPor:
        case TParametro::Sucursales:
        case TParametro::TiposMovimiento:
            break;
        }
    }
    for (const reportes::TCasilla& c : FTabla.casillas) {
        auto* caja = findChild<QCheckBox*>(c.nombre);
        if (c.soloMatriz) {
            caja->setEnabled(matriz);
            caja->setChecked(matriz);
        }
        if (c.visible)
            caja->setVisible(c.visible());
    }
}

void TfrmRepBase::HabilitaSucursales()
{
    const bool habilita = !cbxTodosSucursal->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbSucursalIni), static_cast<QWidget*>(cmbSucursalFin),
                       static_cast<QWidget*>(lblSucursalIni), static_cast<QWidget*>(lblSucursalFin)})
        w->setEnabled(habilita && cbxTodosSucursal->isEnabled());
    if (!habilita) {
        if (cmbSucursalIni->count() > 0)
            cmbSucursalIni->setCurrentIndex(0);
        cmbSucursalFin->setCurrentIndex(cmbSucursalFin->count() - 1);
    } else {
        cmbSucursalIni->setFocus();
    }
}

void TfrmRepBase::cbxTodosSucursalClick()
{
    HabilitaSucursales();
}

void TfrmRepBase::cmbSucursalIniExit()
{
    if (cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
        cmbSucursalFin->setCurrentIndex(cmbSucursalIni->currentIndex());
}

void TfrmRepBase::cmbSucursalFinExit()
{
    if (cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
        cmbSucursalIni->setCurrentIndex(cmbSucursalFin->currentIndex());
}

void TfrmRepBase::cbxTipoMovimientoClick()
{
    FTipos->cbxTipoMovimientoClick();
}

void TfrmRepBase::MarcaTodosTipos()
{
    FTipos->MarcaTodosTipos();
}

QString TfrmRepBase::CodigosElegidos(bool comillas)
{
    return FTipos->CodigosElegidos(comillas);
}

QString TfrmRepBase::ArmaSentencia(QString& desdeDonde)
{
    const reportes::TSentencia& s = Diseno().sentencia;
    FTiposElegidos = Usa(reportes::TParametro::TiposMovimiento) ? CodigosElegidos(true) : QString();
    if (Diseno().armaSentencia)
        return Diseno().armaSentencia(*this, desdeDonde);
    desdeDonde = DesdeDonde(s.desde, s.condiciones);
    const QString select = data::dialect::Pick(TipoBase(), s.select.sqlServer, s.select.mySql);
    if (select.isEmpty())
        return {};
    return data::dialect::DatePrefix(TipoBase()) + Valores(select) + desdeDonde + Valores(s.cola);
}

QString TfrmRepBase::DesdeDonde(const QString& desde, const QList<reportes::TCondicion>& condiciones) const
{
    QString sql = Valores(desde);
    for (const reportes::TCondicion& c : condiciones)
        if (Bandera(c.si))
            sql += Valores(c.sql);
    return sql;
}

bool TfrmRepBase::Bandera(const QString& nombre) const
{
    if (nombre.isEmpty())
        return true;
    bool si = false;
    if (FTabla.bandera && FTabla.bandera(*this, nombre, si))
        return si;
    if (nombre == QLatin1String("sucursales"))
        return Usa(reportes::TParametro::Sucursales) && !cbxTodosSucursal->isChecked();
    if (nombre == QLatin1String("empleados"))
        return cbxTodosEmpleados && !cbxTodosEmpleados->isChecked();
    if (nombre == QLatin1String("funciones"))
        return cbxTodosFunciones && !cbxTodosFunciones->isChecked();
    if (nombre == QLatin1String("forma_pago"))
        return cmbFormaPago && cmbFormaPago->currentIndex() > 0 &&
               !CodigoCombo(*cmbFormaPago).isEmpty();
    if (nombre == QLatin1String("tipos"))
        return !FTiposElegidos.isEmpty();
    if (nombre == QLatin1String("articulos"))
        return cbxTodosArticulos && !cbxTodosArticulos->isChecked();
    if (nombre == QLatin1String("impuestos"))
        return cbxTodosImpuesto && !cbxTodosImpuesto->isChecked();
    if (nombre == QLatin1String("clasificacion"))
        return cbxTodoClasificacion && !cbxTodoClasificacion->isChecked();
    if (nombre == QLatin1String("departamentos"))
        return cbxTodoDepto && !cbxTodoDepto->isChecked();
    const auto* caja = nombre.isEmpty() ? nullptr : findChild<QCheckBox*>(nombre);
    return caja && caja->isChecked();
}

namespace {

// The value of a :name, already SQL; false for a name it does not know.
bool ValorSql(const TfrmRepBase& f, const QString& nombre, const QString& tipos, QString& sql)
{
    const bool una = !f.Usa(reportes::TParametro::Sucursales);
    if (nombre == QLatin1String("desde"))
        sql = data::Quote(f.FFechaInicial);
    else if (nombre == QLatin1String("hasta"))
        sql = data::Quote(f.FFechaFinal);
    else if (nombre == QLatin1String("dia_desde"))
        sql = data::Quote(f.FFechaInicial.date());
    else if (nombre == QLatin1String("dia_hasta"))
        sql = data::Quote(f.FFechaFinal.date());
    else if (nombre == QLatin1String("sucursal_ini") || (una && nombre == QLatin1String("sucursal_fin")))
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalIni));
    else if (nombre == QLatin1String("sucursal_fin"))
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalFin));
    else if (nombre == QLatin1String("empleado_ini") && f.cmbEmpleadoIni)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbEmpleadoIni));
    else if (nombre == QLatin1String("empleado_fin") && f.cmbEmpleadoFin)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbEmpleadoFin));
    // numbers: a key that is not a number reads as 0
    else if (nombre == QLatin1String("funcion_ini") && f.cmbFuncionIni)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbFuncionIni).toInt());
    else if (nombre == QLatin1String("funcion_fin") && f.cmbFuncionFin)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbFuncionFin).toInt());
    else if (nombre == QLatin1String("forma_pago") && f.cmbFormaPago)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbFormaPago));
    else if (nombre == QLatin1String("tipos"))
        sql = tipos;   // quoted one by one by TDMReporte::CodigosSeleccionados
    else if (nombre == QLatin1String("articulo_ini") && f.edtArtIni)
        sql = data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtIni));
    else if (nombre == QLatin1String("articulo_fin") && f.edtArtFin)
        sql = data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtFin));
    else if (nombre == QLatin1String("depto_ini") && f.cmbDeptoIni)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbDeptoIni));
    else if (nombre == QLatin1String("depto_fin") && f.cmbDeptoFin)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbDeptoFin));
    else if (nombre == QLatin1String("impuesto_neto"))
        sql = reportes::TerminosImpuesto().neto;
    else if (nombre == QLatin1String("impuesto_total"))
        sql = reportes::TerminosImpuesto().total;
    else
        return false;
    return true;
}

bool EsLetra(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Text with {fields}, each replaced by its value.
QString Rellena(const QString& plantilla, const std::function<QString(const QString&)>& valor)
{
    QString r;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        const qsizetype fin = plantilla.indexOf(QLatin1Char('}'), i);
        if (plantilla[i] == QLatin1Char('{') && fin > i) {
            r += valor(plantilla.mid(i + 1, fin - i - 1));
            i = fin;
        } else {
            r += plantilla[i];
        }
    }
    return r;
}

// "Total {nombre}" on the current row.
// {campo:FMT} goes through the report's masks; a day sent as "dd/mm/yyyy"
// text prints as a date.
QString TextoDeFila(const QString& plantilla, const report::DataSource& fila)
{
    return Rellena(plantilla, [&fila](const QString& campo) {
        const qsizetype dosPuntos = campo.indexOf(QLatin1Char(':'));
        if (dosPuntos < 0)
            return fila.Value(campo).toString();
        QVariant valor = fila.Value(campo.left(dosPuntos));
        if (valor.typeId() == QMetaType::QString) {
            const QDate dia = QDate::fromString(valor.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (dia.isValid())
                valor = dia;
        }
        return FormateaValorReporte(valor, campo.mid(dosPuntos + 1));
    });
}

} // namespace

QString TfrmRepBase::Valores(const QString& plantilla) const
{
    QString r;
    bool enLiteral = false;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        const QChar c = plantilla[i];
        if (c == QLatin1Char('\'')) {
            enLiteral = !enLiteral;
        } else if (!enLiteral && c == QLatin1Char(':') && i + 1 < plantilla.size() &&
                   EsLetra(plantilla[i + 1])) {
            qsizetype fin = i + 1;
            while (fin < plantilla.size() && (EsLetra(plantilla[fin]) || plantilla[fin].isDigit()))
                ++fin;
            QString sql;
            const QString nombre = plantilla.mid(i + 1, fin - i - 1);
            if ((FTabla.valor && FTabla.valor(*this, nombre, sql)) ||
                ValorSql(*this, nombre, FTiposElegidos, sql)) {
                r += sql;
                i = fin - 1;
                continue;
            }
        }
        r += c;
    }
    return r;
}

QString TfrmRepBase::Textos(const QString& plantilla)
{
    return Rellena(plantilla, [this](const QString& campo) -> QString {
        const qsizetype dosPuntos = campo.indexOf(QLatin1Char(':'));
        const QString nombre = dosPuntos < 0 ? campo : campo.left(dosPuntos);
        const QString formato = dosPuntos < 0 ? QString() : campo.mid(dosPuntos + 1);
        QString propio;
        for (const reportes::TTablaReporte* t : {&Diseno(), &FTabla})
            if (t->campoEncabezado) {
                if (t->campoEncabezado(*this, campo, propio))
                    return propio;
                break;
            }
        auto fecha = [&](const QDateTime& valor) {
            if (formato == QLatin1String("abreviada")) {
                QString texto;
                FechaMesAbreviado(QString(), " ", valor.date(), texto);
                return texto;
            }
            return FormateaFechaHora(formato, valor);
        };
        if (nombre == QLatin1String("desde"))
            return fecha(FFechaInicial);
        if (nombre == QLatin1String("hasta"))
            return fecha(FFechaFinal);
        if (nombre == QLatin1String("fecha_ini"))
            return fecha(QDateTime(dtpFechaIni->date(), QTime(0, 0)));
        if (nombre == QLatin1String("fecha_fin"))
            return fecha(QDateTime(dtpFechaFin->date(), QTime(0, 0)));
        if (nombre == QLatin1String("sucursal"))
            return QuitaEspacios(cmbSucursalIni->currentText());
        if (nombre == QLatin1String("sucursal_combo"))
            return cmbSucursalIni->currentText();
        if (nombre == QLatin1String("sucursales")) {
            const QString ini = QuitaEspacios(cmbSucursalIni->currentText());
            const QString fin = QuitaEspacios(cmbSucursalFin->currentText());
            return ini == fin ? ini : ini + " a " + fin;
        }
        if (nombre == QLatin1String("tipos")) {
            QString tipos;
            if (cbxTipoMovimiento->isChecked())
                TDMReporte::TextoTodosMovimientos(tipos);
            else
                tipos = CodigosElegidos(false);
            return tipos;
        }
        if (nombre == QLatin1String("empleado_ini") && cmbEmpleadoIni)
            return CodigoCombo(*cmbEmpleadoIni);
        if (nombre == QLatin1String("empleado_fin") && cmbEmpleadoFin)
            return CodigoCombo(*cmbEmpleadoFin);
        if (nombre == QLatin1String("funcion_ini") && cmbFuncionIni)
            return CodigoCombo(*cmbFuncionIni);
        if (nombre == QLatin1String("funcion_fin") && cmbFuncionFin)
            return CodigoCombo(*cmbFuncionFin);
        if (nombre == QLatin1String("impuestos") && cbxTodosImpuesto) {
            if (cbxTodosImpuesto->isChecked())
                return QStringLiteral("Todos");
            if (cmbImpuestoIni->currentText() != cmbImpuestoFin->currentText())
                return CodigoCombo(*cmbImpuestoIni) + " al " + CodigoCombo(*cmbImpuestoFin);
            return cmbImpuestoIni->currentText();
        }
        if (nombre == QLatin1String("articulos") && cbxTodosArticulos) {
            if (cbxTodosArticulos->isChecked())
                return QStringLiteral("Todos");
            if (edtArtIni->text() == edtArtFin->text())
                return edtArtIni->text();
            return CodigoArticulo(*edtArtIni) + " al " + CodigoArticulo(*edtArtFin);
        }
        if (nombre == QLatin1String("pago") && cmbFormaPago)
            return cmbFormaPago->currentIndex() > 0 ? QuitaEspacios(cmbFormaPago->currentText())
                                                    : QString();
        return {};
    });
}

bool TfrmRepBase::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type t = evento->type();
    if ((t == QEvent::ShortcutOverride || t == QEvent::KeyPress) && objeto->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(objeto))) {
        // Alt+S is this window's Salir, not the main window's menu "Salir"
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_S && tecla->modifiers() == Qt::AltModifier) {
            evento->accept();
            if (t == QEvent::KeyPress && btnSalir->isVisible() && btnSalir->isEnabled())
                btnSalir->click();
            return true;
        }
    }
    if (t == QEvent::Wheel && isVisible()) {
        // the wheel becomes an arrow key for the focused widget
        auto* rueda = static_cast<QWheelEvent*>(evento);
        QWidget* foco = QApplication::focusWidget();
        if (foco) {
            const int tecla = rueda->angleDelta().y() <= 0 ? Qt::Key_Down : Qt::Key_Up;
            QKeyEvent tecleo(QEvent::KeyPress, tecla, Qt::NoModifier);
            QApplication::sendEvent(foco, &tecleo);
            return true;
        }
        return false;
    }
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
        edtArtIni && (objeto == edtArtIni || objeto == edtArtFin)) {
        auto* edit = static_cast<QLineEdit*>(objeto);
        QString elegido;
        if (edit == edtArtFin && BuscaArticuloFin)
            BuscaArticuloFin(edit->text(), elegido);
        else
            SeleccionaArticulo(edit->text(), elegido);
        edit->setText(elegido);
        return true;
    }
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
        FBusquedas.contains(objeto)) {
        BuscaEnCatalogo(static_cast<QComboBox*>(objeto));
        return true;
    }
    if (t == QEvent::FocusOut) {
        if (objeto == cmbSucursalIni)
            cmbSucursalIniExit();
        else if (objeto == cmbSucursalFin)
            cmbSucursalFinExit();
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmRepBase::CalculaPeriodo()
{
    FFechaInicial = QDateTime(dtpFechaIni->date(), QTime(0, 0));
    if (FTabla.periodo == reportes::TPeriodo::DiasCompletos) {
        FFechaFinal = QDateTime(dtpFechaFin->date().addDays(1), QTime(0, 0));
        return;
    }
    AjustaInicioDia(FFechaInicial);
    FFechaFinal = QDateTime(dtpFechaFin->date(), QTime(0, 0));
    AjustaFinDia(FFechaFinal);
}

bool TfrmRepBase::ValidaParametros()
{
    if (!FTabla.fechaUnica && dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor que la fecha final");
        if (FTabla.corrigeFechaInicial)
            dtpFechaIni->setDate(dtpFechaFin->date());
        return false;
    }
    if (Usa(reportes::TParametro::TiposMovimiento)) {
        if (!FTipos->HaySeleccion()) {
            ui::Message("Debe seleccionar el tipo de movimiento a procesar");
            dbgTiposMovimiento->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmRepBase::btnAceptarClick()
{
    if (FTabla.aceptar) {
        FTabla.aceptar(*this);
        return;
    }
    EjecutaReporte(true);
}

bool TfrmRepBase::EjecutaReporte(bool conVistaPrevia)
{
    Documento = report::Document();
    CalculaPeriodo();
    if (!ValidaParametros())
        return false;
    GeneraReporte(conVistaPrevia);
    return !Documento.IsEmpty();
}

void TfrmRepBase::GeneraReporte(bool conVistaPrevia)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // whatever happens: query closed, work table dropped, cursor back
    struct AlTerminar {
        TfrmRepBase* f;
        ~AlTerminar()
        {
            f->qryMOvimientos->Close();
            if (DMCorvanta)
                for (const QString& tabla : f->FTablasTrabajo)
                    DMCorvanta->BorraTabla(tabla);
            f->FTablasTrabajo.clear();
            QApplication::restoreOverrideCursor();
        }
    } alTerminar{this};

    FDiseno = FTabla.diseno ? &FTabla.diseno(*this) : nullptr;
    // a first pass may filter by the types chosen too
    FTiposElegidos = Usa(reportes::TParametro::TiposMovimiento) ? CodigosElegidos(true) : QString();
    if (Diseno().prepara && !Diseno().prepara(*this))
        return;
    QString desdeDonde;
    const QString sql = ArmaSentencia(desdeDonde);
    UltimaSentencia = sql;
    if (sql.isEmpty())
        return;
    QString error;
    const bool abierta = DMComun && DMComun->AbreConsulta(true, true, *qryMOvimientos, sql, error);
    if (!abierta && !Diseno().sinDatosTrasError)
        return;
    if (!qryMOvimientos->Active() || qryMOvimientos->IsEmpty()) {
        ui::Message(Diseno().sinDatos);
        return;
    }
    ImprimeReporte(desdeDonde, conVistaPrevia);
}

QString TfrmRepBase::SentenciaFaltantes(const QString& desdeDonde) const
{
    const reportes::TFaltantes& f = Diseno().faltantes;
    if (f.columna.isEmpty())
        return {};
    const QString fecha = data::dialect::DayTextOfColumn(TipoBase(), f.columna);
    return data::dialect::DatePrefix(TipoBase()) + "SELECT DISTINCT " + fecha + " fecha, " +
           f.sucursal + (f.desde.isEmpty() ? desdeDonde : DesdeDonde(f.desde, f.condiciones)) +
           " ORDER BY fecha,sucursal";
}

void TfrmRepBase::ImprimeReporte(const QString& desdeDonde, bool conVistaPrevia)
{
    FFaltantes.clear();
    const QString faltantes = SentenciaFaltantes(desdeDonde);
    if (!faltantes.isEmpty() && DMComun && DMReporte) {
        // A failing statement leaves the list empty without a message, but
        // goes to the daily log with its text.
        QString error;
        const bool valida = DMComun->AbreConsulta(false, true, *DMReporte->qryTemp, faltantes, error);
        DMReporte->qryTemp->Close();
        if (valida) {
            // one branch: that branch at both ends
            const QString ini = CodigoCombo(*cmbSucursalIni);
            const QString fin = Usa(reportes::TParametro::Sucursales) ? CodigoCombo(*cmbSucursalFin)
                                                                      : ini;
            ListaFechasFaltantes(data::Fragment(faltantes), ini, fin, FFaltantes,
                                 dtpFechaIni->date(), dtpFechaFin->date());
        }
    }
    report::Report reporte;
    const reportes::TTablaReporte& t = Diseno();
    reporte.title = Textos(t.titulo);
    reporte.page.orientation = t.orientacion;
    reporte.SetFormatter(FormateaValorReporte);
    reporte.SetClock(&AhoraReloj);

    // title: company, logo, report name, heading lines, "Obtenido en:"
    const double ancho = reporte.page.ContentWidth();
    report::Band& titulo = reporte.AddBand(
        t.encabezadoCadaHoja ? report::BandKind::PageHeader : report::BandKind::Title, 0,
        "qrpageheader");
    double top = 0;
    report::Item empresa = Etiqueta("QRLblEmpresa", gNombreEmpresa, 0, ancho,
                                    report::Align::Center, true);
    empresa.font.pointSize = 12;
    empresa.height = 20;
    titulo.Add(empresa);
    if (!gImagenLogo.isNull()) {
        report::Item logo;
        logo.name = "QRImgLogoEmpresa";
        logo.kind = report::ItemKind::Image;
        logo.image = gImagenLogo;
        logo.width = 96;
        logo.height = 48;
        titulo.Add(logo);
    }
    top += 22;
    report::Item nombre = Etiqueta("QRLblNombreReporte", Textos(t.titulo), 0, ancho,
                                   report::Align::Center, true);
    nombre.top = top;
    titulo.Add(nombre);
    top += 26;
    for (const reportes::TLinea& l : t.encabezado) {
        report::Item linea = Etiqueta(l.nombre, Textos(l.texto), 0, ancho);
        linea.top = top;
        titulo.Add(linea);
        top += 17;
    }
    report::Item obtenido = Etiqueta("QRObtenidoEn", "Obtenido en: " + gSucursal + " " + gNombreSucursal,
                                     0, ancho);
    obtenido.top = top;
    obtenido.font.pointSize = 7;
    titulo.Add(obtenido);
    top += 20;
    titulo.height = top;

    DisenaReporte(reporte);

    report::Band& pie = reporte.AddBand(report::BandKind::PageFooter, 20, "qrpagefooter");
    report::Item fecha;
    fecha.name = "QRSysFecha";
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    fecha.text = QString::fromUtf8("Fecha emisión:  ");
    fecha.width = 300;
    fecha.font.pointSize = 8;
    pie.Add(fecha);
    report::Item hoja;
    hoja.name = "QRSysHoja";
    hoja.kind = report::ItemKind::SystemData;
    hoja.system = report::SystemData::PageNumber;
    hoja.text = "Hoja:  ";
    hoja.left = ancho - 100;
    hoja.width = 100;
    hoja.align = report::Align::Right;
    hoja.font.pointSize = 8;
    pie.Add(hoja);

    report::DataSetSource fuente(*qryMOvimientos);
    Documento = reporte.Run(fuente);
    Documento.title = Textos(t.titulo);

    QString impresora;
    if (!t.impresoraDefault && DMComun && DMComun->DataCajas && DMComun->DataCajas->Active())
        impresora = QuitaEspacios(DMComun->DataCajas->FieldByName("impresora_reportes").AsString());
    NombreImpresora = report::ResolvePrinter(impresora);
    if (conVistaPrevia)
        report::Preview(Documento, NombreImpresora, this);
    if (t.despues)
        t.despues(*this);
    PageControl->setCurrentIndex(0);
}

void TfrmRepBase::DisenaReporte(report::Report& reporte)
{
    using report::Align;
    using report::BandKind;
    const reportes::TTablaReporte& t = Diseno();
    QList<const reportes::TColumna*> columnas;
    for (const reportes::TColumna& c : t.columnas)
        if (c.visibleSi.isEmpty() || Bandera(c.visibleSi))
            columnas << &c;
    auto suma = [](const reportes::TColumna& c, const QString& nombre, const QString& mascara) {
        report::Item i = Suma(nombre + c.campo, c.campo, c.left, c.ancho, mascara);
        if (c.valor)
            i.expression = c.valor;
        return i;
    };

    report::Band& titulos = reporte.AddBand(BandKind::ColumnHeader, t.altoColumnas, "columnas");
    for (const reportes::TTituloSuperior& superior : t.titulosSuperiores)
        titulos.Add(Etiqueta("", superior.texto, superior.left, superior.ancho, Align::Center, true));
    const double arriba = t.titulosSuperiores.isEmpty() ? 0 : 18;
    for (const reportes::TColumna* c : columnas) {
        if (c->titulo.isEmpty())
            continue;
        report::Item i = Etiqueta("", Textos(c->titulo), c->left, c->ancho, c->alinea, true);
        i.top = arriba;
        // a title of several words wider than its column takes a second line
        // at its blanks, never the next column
        const QStringList palabras = i.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool partible = palabras.size() > 1 &&
                              std::all_of(palabras.begin(), palabras.end(), [&i](const QString& p) {
                                  return report::WrapLines(p, i.font, i.width).size() == 1;
                              });
        if (c->altoTitulo > 0 || partible)
            i.kind = report::ItemKind::Memo;
        if (c->altoTitulo > 0)
            i.height = c->altoTitulo;
        titulos.Add(i);
    }

    const int grupos = int(std::min<qsizetype>(t.grupos.size(), 2));
    for (int n = 0; n < grupos; ++n) {
        const reportes::TGrupo& g = t.grupos[n];
        reporte.SetGroup(n, g.campo);
        report::Band& encabezado =
            reporte.AddBand(BandKind::GroupHeader, g.alto, "grupo" + QString::number(n), n);
        if (!g.texto.isEmpty()) {
            report::Item texto = Campo("", 0, g.anchoTexto);
            texto.name = "TituloGrupo" + QString::number(n);
            texto.font.bold = g.negrita;
            texto.expression = [plantilla = g.texto](const report::DataSource& fila) {
                return QVariant(TextoDeFila(plantilla, fila));
            };
            encabezado.Add(texto);
        }
        for (const reportes::TCampoGrupo& campo : g.encabezado) {
            report::Item i = Campo(campo.campo, campo.left, campo.ancho);
            i.font.bold = g.negrita;
            encabezado.Add(i);
        }
    }

    report::Band& detalle = reporte.AddBand(BandKind::Detail, t.altoDetalle, "qrdetail");
    for (const reportes::TColumna* c : columnas) {
        if (c->campo.isEmpty() && !c->valor)
            continue;
        report::Item i = Campo(c->campo, c->left, c->ancho, c->mascara, c->alinea);
        if (c->valor)
            i.expression = c->valor;
        detalle.Add(i);
    }

    const bool sumasGrupo = std::any_of(columnas.begin(), columnas.end(), [](const auto* c) {
        return c->sumaGrupo.has_value();
    });
    for (int n = 0; n < grupos; ++n) {
        const reportes::TGrupo& g = t.grupos[n];
        if (g.pie.isEmpty() && !sumasGrupo)
            continue;
        report::Band& pie =
            reporte.AddBand(BandKind::GroupFooter, g.altoPie, "pieGrupo" + QString::number(n), n);
        if (!g.pie.isEmpty()) {
            report::Item texto = Campo("", 0, g.anchoPie);
            texto.name = "TotalGrupo" + QString::number(n);
            texto.expression = [plantilla = g.pie](const report::DataSource& fila) {
                return QVariant(TextoDeFila(plantilla, fila));
            };
            pie.Add(texto);
        }
        for (const reportes::TColumna* c : columnas)
            if (c->sumaGrupo)
                pie.Add(suma(*c, "Grupo" + QString::number(n) + "_", *c->sumaGrupo));
    }

    const reportes::TResumen& r = t.resumen;
    report::Band& resumen = reporte.AddBand(BandKind::Summary, r.alto, "resumen");
    if (!r.texto.isEmpty())
        resumen.Add(Etiqueta("", r.texto, 0, r.ancho, Align::Left, true));
    for (const reportes::TColumna* c : columnas)
        if (c->sumaTotal)
            resumen.Add(suma(*c, "Suma_", *c->sumaTotal));
    double faltantes = r.topFaltantes;
    if (!r.leyenda.isEmpty()) {
        double top = 8;
        for (const QString& linea : r.leyenda) {
            report::Item i = Etiqueta("", linea, 0, 200);
            i.top = top;
            resumen.Add(i);
            top += 16;
        }
        resumen.height = top;
        faltantes = top + 4;
    }
    AgregaFaltantes(resumen, faltantes);

    if (t.disena)
        t.disena(reporte, *this);
}

report::Item TfrmRepBase::Etiqueta(const QString& nombre, const QString& texto, double left,
                                   double width, report::Align align, bool negrita)
{
    report::Item i;
    i.name = nombre;
    i.kind = report::ItemKind::Label;
    i.text = texto;
    i.left = left;
    i.width = width;
    i.align = align;
    i.font.bold = negrita;
    return i;
}

report::Item TfrmRepBase::Campo(const QString& campo, double left, double width,
                                const QString& mascara, report::Align align)
{
    report::Item i;
    i.name = campo;
    i.kind = report::ItemKind::Field;
    i.field = campo;
    i.left = left;
    i.width = width;
    i.mask = mascara;
    i.align = align;
    return i;
}

report::Item TfrmRepBase::Suma(const QString& nombre, const QString& campo, double left,
                               double width, const QString& mascara)
{
    report::Item i = Campo(campo, left, width, mascara, report::Align::Right);
    i.name = nombre;
    i.kind = report::ItemKind::Sum;
    return i;
}

void TfrmRepBase::AgregaFaltantes(report::Band& resumen, double top)
{
    report::Item memo;
    memo.name = "QRInfoNoProcesados";
    memo.kind = report::ItemKind::Memo;
    memo.text = FFaltantes.join("\n");
    memo.top = top;
    memo.width = 700;
    memo.height = 16;
    memo.font.pointSize = 8;
    resumen.Add(memo);
    resumen.height = std::max(resumen.height, top + 16);
}

// A "Todos" range: ticked, both combos disabled on their first and last item.
QGroupBox* TfrmRepBase::RangoTodos(const QString& titulo, const QString& nombre, QCheckBox*& todos,
                 QComboBox*& ini, QComboBox*& fin)
{
    auto* g = new QGroupBox(titulo);
    auto* capa = new QGridLayout(g);
    todos = new QCheckBox("Todos");
    todos->setObjectName("cbxTodos" + nombre);
    todos->setChecked(true);
    ini = new QComboBox;
    ini->setObjectName("cmb" + QString(nombre).chopped(1) + "Ini");
    fin = new QComboBox;
    fin->setObjectName("cmb" + QString(nombre).chopped(1) + "Fin");
    capa->addWidget(todos, 0, 0, 1, 2);
    capa->addWidget(new QLabel("Inicial:"), 1, 0);
    capa->addWidget(ini, 1, 1);
    capa->addWidget(new QLabel("Final:"), 2, 0);
    capa->addWidget(fin, 2, 1);
    auto habilita = [todos, ini, fin] {
        const bool on = !todos->isChecked();
        ini->setEnabled(on);
        fin->setEnabled(on);
        if (!on) {
            ini->setCurrentIndex(ini->count() > 0 ? 0 : -1);
            fin->setCurrentIndex(fin->count() - 1);
        }
    };
    QObject::connect(todos, &QCheckBox::toggled, g, habilita);
    QObject::connect(ini, &QComboBox::currentIndexChanged, g, [ini, fin] {
        if (fin->currentIndex() < ini->currentIndex())
            fin->setCurrentIndex(ini->currentIndex());
    });
    return g;
}


void TfrmRepBase::AgregaBusquedaF2(QComboBox* combo, const QString& tabla, const QString& titulo,
                                   int longitud)
{
    FBusquedas.insert(combo, TBusquedaF2{tabla, titulo, longitud});
    combo->installEventFilter(this);
}

void TfrmRepBase::BuscaEnCatalogo(QComboBox* combo)
{
    const auto b = FBusquedas.value(combo);
    QString codigo = CodigoCombo(*combo);
    QString descripcion;
    const int antes = combo->currentIndex();
    if (!BuscaCatalogo(0, QString(), QString(), b.titulo, b.tabla, codigo, descripcion))
        return;
    const int i = BuscaEnCombo(combo, codigo, b.longitud);
    combo->setCurrentIndex(i >= 0 ? i : antes);
}
