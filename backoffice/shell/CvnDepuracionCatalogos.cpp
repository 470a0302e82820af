#include "backoffice/shell/CvnDepuracionCatalogos.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPair>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnConsulta.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using depuracion::Catalogo;

namespace {

const QString kTituloMarca = QStringLiteral("Depurar Si o No");
const QString kAyudaRejilla = QStringLiteral("F2 Buscar    F4 Cambia condición de Depurar Si o No");

// Rows marked "N" are drawn red (the mark is the first column).
class TMarcaRoja : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.model()->index(index.row(), 0).data().toString().trimmed() == QLatin1String("N"))
            option->palette.setColor(QPalette::Text, Qt::red);
    }
};

// Titles light blue, the sorted one yellow and bold.
class TTitulosDepuracion : public QHeaderView {
public:
    TTitulosDepuracion(const int* ordenada, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), ordenada_(ordenada)
    {
        setSectionsClickable(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid() || !model())
            return;
        painter->save();
        const bool ordenada = logicalIndex == *ordenada_;
        painter->fillRect(rect, ordenada ? QColor(Qt::yellow) : QColor(0xA6, 0xCA, 0xF0));
        painter->setPen(QColor(Qt::gray));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        QFont f = font();
        f.setBold(ordenada);
        painter->setFont(f);
        painter->setPen(QColor(Qt::black));
        painter->drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          model()->headerData(logicalIndex, Qt::Horizontal).toString());
        painter->restore();
    }

private:
    const int* ordenada_;
};

class TRejillaDepuracion : public QTableView {
public:
    TRejillaDepuracion(TDepuracionCatalogos* pagina, QWidget* parent)
        : QTableView(parent), pagina_(pagina)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F4) {
            pagina_->dbgDatosKeyDown(e->key());
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QTableView::mouseDoubleClickEvent(e);
        pagina_->dbgDatosDblClick();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QTableView::focusInEvent(e);
        pagina_->dbgDatosEnter();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QTableView::focusOutEvent(e);
        pagina_->dbgDatosExit();
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (pagina_->PopupMenu1)
            pagina_->PopupMenu1->popup(e->globalPos());
    }

private:
    TDepuracionCatalogos* pagina_;
};

QComboBox* Combo(QWidget* padre, const char* nombre, const QStringList& elementos)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->addItems(elementos);
    return c;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

QList<depuracion::Campo> CamposDe(data::Query& q)
{
    QList<depuracion::Campo> campos;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const data::Field& f = q.Fields(i);
        if (f.Kind() == data::FieldKind::Data)
            campos << depuracion::Campo{f.FieldName(), f.DataType() == data::FieldType::DateTime ||
                                                           f.DataType() == data::FieldType::Date};
    }
    std::sort(campos.begin(), campos.end(),
              [](const depuracion::Campo& a, const depuracion::Campo& b) { return a.nombre < b.nombre; });
    return campos;
}

// The field list of one table from one of its rows; errors neither shown nor logged.
QList<depuracion::Campo> LeeCampos(data::Query& q, const QString& tabla)
{
    const data::Kind k = TipoBase();
    QString error;
    if (!DMComun->AbreConsulta(false, false, q,
                               "select " + data::dialect::Top(k, 1) + "* from " + tabla +
                                   data::dialect::Limit(k, 1),
                               error))
        return {};
    return CamposDe(q);
}

} // namespace

TDepuracionCatalogos::TDepuracionCatalogos() = default;

TDepuracionCatalogos::~TDepuracionCatalogos()
{
    // the model goes before its dataset
    delete dsDatosDepura;
    dsDatosDepura = nullptr;
}

void TDepuracionCatalogos::CreaPaginaCatalogos(QWidget* ventana, QWidget* pagina)
{
    ventana_ = ventana;
    idSeleccion_ = depuracion::NuevoIdSeleccion();
    if (DMComun) {
        // rows of windows of this workstation that never closed
        QString error;
        depuracion::BorraSeleccionesHuerfanas(*DMComun, error);
        qryDatosDepura = std::make_unique<data::Query>(DMComun->Conexion0());
        qryDatosDepura->SetName(QStringLiteral("qryDatosDepura"));
    } else {
        qryDatosDepura = std::make_unique<data::Query>();
    }

    auto* raiz = new QVBoxLayout(pagina);

    auto* arriba = new QHBoxLayout;
    rdgSeleccionArchivos = new QGroupBox(QStringLiteral("Depurar"), pagina);
    rdgSeleccionArchivos->setObjectName(QStringLiteral("rdgSeleccionArchivos"));
    auto* radios = new QVBoxLayout(rdgSeleccionArchivos);
    rdbArticulos = new QRadioButton(QStringLiteral("Artículos"), rdgSeleccionArchivos);
    rdbArticulos->setObjectName(QStringLiteral("rdbArticulos"));
    rdbClientes = new QRadioButton(QStringLiteral("Clientes"), rdgSeleccionArchivos);
    rdbClientes->setObjectName(QStringLiteral("rdbClientes"));
    rdbArticulos->setChecked(true);
    radios->addWidget(rdbArticulos);
    radios->addWidget(rdbClientes);
    auto* grupoRadios = new QButtonGroup(rdgSeleccionArchivos);
    grupoRadios->addButton(rdbArticulos, 0);
    grupoRadios->addButton(rdbClientes, 1);
    arriba->addWidget(rdgSeleccionArchivos);

    gbxFiltroReporte = new QGroupBox(QStringLiteral("Filtros para la depuración"), pagina);
    gbxFiltroReporte->setObjectName(QStringLiteral("gbxFiltroReporte"));
    auto* filtros = new QVBoxLayout(gbxFiltroReporte);
    const auto grupoFiltro = [&](const char* nombre, const QString& titulo, QComboBox*& campo,
                                 const char* nCampo, QComboBox*& condicion, const char* nCondicion,
                                 QComboBox*& operador, const char* nOperador, QLineEdit*& valor,
                                 const char* nValor, QLabel*& formato, const char* nFormato,
                                 QPushButton*& agregar, const char* nAgregar) {
        auto* g = new QGroupBox(titulo, gbxFiltroReporte);
        g->setObjectName(QString::fromLatin1(nombre));
        auto* l = new QGridLayout(g);
        campo = Combo(g, nCampo, {});
        condicion = Combo(g, nCondicion, depuracion::kConectores);
        operador = Combo(g, nOperador, depuracion::kOperadores);
        valor = new QLineEdit(g);
        valor->setObjectName(QString::fromLatin1(nValor));
        formato = new QLabel(QStringLiteral("dd/mm/yyyy"), g);
        formato->setObjectName(QString::fromLatin1(nFormato));
        formato->setVisible(false);
        agregar = Boton(g, nAgregar, QStringLiteral("Agregar"));
        l->addWidget(new QLabel(QStringLiteral("Dato"), g), 0, 0);
        l->addWidget(campo, 1, 0);
        l->addWidget(new QLabel(QStringLiteral("Condición"), g), 0, 1);
        l->addWidget(condicion, 1, 1);
        l->addWidget(new QLabel(QStringLiteral("Operador"), g), 0, 2);
        l->addWidget(operador, 1, 2);
        l->addWidget(new QLabel(QStringLiteral("Valor"), g), 0, 3);
        l->addWidget(valor, 1, 3);
        l->addWidget(formato, 2, 3);
        l->addWidget(agregar, 1, 4);
        filtros->addWidget(g);
        return g;
    };
    grbMaestro = grupoFiltro("grbMaestro", QStringLiteral("Maestro"), cmbFiltroCampoM1,
                             "cmbFiltroCampoM1", cmbFiltroCondicionMaestro,
                             "cmbFiltroCondicionMaestro", cmbFiltroOperadorMaestro,
                             "cmbFiltroOperadorMaestro", edtFiltroValorM1, "edtFiltroValorM1",
                             lblFiltroFormatoFechaMaestro, "lblFiltroFormatoFechaMaestro",
                             btnFiltroMaestro, "btnFiltroMaestro");
    grbDetalle = grupoFiltro("grbDetalle", QStringLiteral("Detalle"), cmbFiltroCampoD1,
                             "cmbFiltroCampoD1", cmbFiltroCondicionDetalle,
                             "cmbFiltroCondicionDetalle", cmbFiltroOperadorDetalle,
                             "cmbFiltroOperadorDetalle", edtFiltroValorD1, "edtFiltroValorD1",
                             lblFiltroFormatoFechaDetalle, "lblFiltroFormatoFechaDetalle",
                             btnFiltroDetalle, "btnFiltroDetalle");
    arriba->addWidget(gbxFiltroReporte, 1);
    raiz->addLayout(arriba);

    auto* grupoMemo = new QGroupBox(QStringLiteral("Filtros que se van a aplicar"), pagina);
    auto* lMemo = new QHBoxLayout(grupoMemo);
    // the filter is the lines added; the memo only shows them
    memInstruccion = new QPlainTextEdit(grupoMemo);
    memInstruccion->setObjectName(QStringLiteral("memInstruccion"));
    memInstruccion->setReadOnly(true);
    memInstruccion->setMaximumHeight(90);
    lMemo->addWidget(memInstruccion, 1);
    auto* botones = new QVBoxLayout;
    BitBtn1 = Boton(grupoMemo, "BitBtn1", QStringLiteral("Obtener datos"));
    BitBtn1->setDefault(true);
    btnProcesar = Boton(grupoMemo, "btnProcesar", QStringLiteral("Depurar"));
    BitBtn3 = Boton(grupoMemo, "BitBtn3", QStringLiteral("Inicia selección"));
    BitBtn2 = Boton(grupoMemo, "BitBtn2", QStringLiteral("Esc Salir"));
    for (QPushButton* b : {BitBtn1, btnProcesar, BitBtn3, BitBtn2})
        botones->addWidget(b);
    lMemo->addLayout(botones);
    raiz->addWidget(grupoMemo);

    auto* grupoRejilla = new QGroupBox(QStringLiteral("Registros que se van a depurar"), pagina);
    auto* lRejilla = new QVBoxLayout(grupoRejilla);
    dbgDatos = new TRejillaDepuracion(this, grupoRejilla);
    dbgDatos->setObjectName(QStringLiteral("dbgDatos"));
    dbgDatos->setHorizontalHeader(new TTitulosDepuracion(&columnaOrden_, dbgDatos));
    dbgDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDatos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgDatos->setItemDelegate(new TMarcaRoja(dbgDatos));
    dsDatosDepura = new data::DataSetModel(qryDatosDepura.get());
    dsDatosDepura->SetReadOnly(true);
    dsDatosDepura->AttachView(dbgDatos);
    lRejilla->addWidget(dbgDatos);
    raiz->addWidget(grupoRejilla, 1);

    PopupMenu1 = new QMenu(dbgDatos);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuConfiguraProveedor = PopupMenu1->addAction(QStringLiteral("Configura proveedor"));
    mnuConfiguraProveedor->setObjectName(QStringLiteral("mnuConfiguraProveedor"));
    mnuConfiguraProveedor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuModificaEstatusArtculo = PopupMenu1->addAction(QStringLiteral("Modifica Estatus Artículo"));
    mnuModificaEstatusArtculo->setObjectName(QStringLiteral("mnuModificaEstatusArtculo"));
    mnuModificaEstatusArtculo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction* a : {mnuConfiguraProveedor, mnuModificaEstatusArtculo}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        dbgDatos->addAction(a);
    }

    QObject* ctx = ventana;
    QObject::connect(grupoRadios, &QButtonGroup::idClicked, ctx, [this](int) { rdgSeleccionArchivosClick(); });
    QObject::connect(btnFiltroMaestro, &QPushButton::clicked, ctx, [this] { btnFiltroMaestroClick(); });
    QObject::connect(btnFiltroDetalle, &QPushButton::clicked, ctx, [this] { btnFiltroDetalleClick(); });
    QObject::connect(cmbFiltroCampoM1, &QComboBox::currentIndexChanged, ctx, [this](int) { cmbFiltroCampoM1Change(); });
    QObject::connect(cmbFiltroCampoD1, &QComboBox::currentIndexChanged, ctx, [this](int) { cmbFiltroCampoD1Change(); });
    QObject::connect(BitBtn1, &QPushButton::clicked, ctx, [this] { BitBtn1Click(); });
    QObject::connect(btnProcesar, &QPushButton::clicked, ctx, [this] { btnProcesarClick(); });
    QObject::connect(BitBtn3, &QPushButton::clicked, ctx, [this] { rdgSeleccionArchivosClick(); });
    QObject::connect(BitBtn2, &QPushButton::clicked, ctx, [this] { CierraVentana(); });
    QObject::connect(dbgDatos->horizontalHeader(), &QHeaderView::sectionClicked, ctx,
                     [this](int c) { dbgDatosTitleClick(c); });
    QObject::connect(mnuConfiguraProveedor, &QAction::triggered, ctx, [this] { mnuConfiguraProveedorClick(); });
    QObject::connect(mnuModificaEstatusArtculo, &QAction::triggered, ctx, [this] { mnuModificaEstatusArtculoClick(); });

    btnProcesar->setEnabled(false);
}

Catalogo TDepuracionCatalogos::Modo() const
{
    return rdbClientes && rdbClientes->isChecked() ? Catalogo::Clientes : Catalogo::Articulos;
}

bool TDepuracionCatalogos::HayLista() const
{
    return qryDatosDepura && qryDatosDepura->Active() && !qryDatosDepura->IsEmpty();
}

// --- mode -------------------------------------------------------------------

void TDepuracionCatalogos::PreparaModo(Catalogo catalogo)
{
    if (!gbxFiltroReporte)
        return;
    const bool articulos = catalogo == Catalogo::Articulos;
    (articulos ? rdbArticulos : rdbClientes)->setChecked(true);
    gbxFiltroReporte->setTitle(articulos ? QStringLiteral("Filtros para la depuración de Artículos")
                                         : QStringLiteral("Filtros para la depuración de Clientes"));
    btnProcesar->setEnabled(false);
    memInstruccion->clear();
    QList<depuracion::Campo> maestro, detalle;
    if (DMCorvanta) {
        maestro = LeeCampos(*DMCorvanta->qryDepuraMaestro,
                            articulos ? QStringLiteral("articulos_maestro") : QStringLiteral("clientes"));
        if (articulos)
            detalle = LeeCampos(*DMCorvanta->qryDepuraDetalle, QStringLiteral("articulos_existencias"));
    }
    filtro_.Inicia(catalogo, maestro, detalle);
    const auto llena = [](QComboBox* combo, const QList<depuracion::Campo>& campos) {
        QSignalBlocker b(combo);
        combo->clear();
        for (const depuracion::Campo& c : campos)
            combo->addItem(c.nombre);
        combo->setCurrentIndex(-1);
    };
    llena(cmbFiltroCampoM1, maestro);
    llena(cmbFiltroCampoD1, detalle);
    LimpiaFiltroMaestro();
    LimpiaFiltroDetalle();
    grbDetalle->setVisible(articulos);
    CierraLista();
    LimpiaEstatus();
    mnuConfiguraProveedor->setEnabled(articulos);
}

void TDepuracionCatalogos::PreparaFiltrosArticulos() { PreparaModo(Catalogo::Articulos); }

void TDepuracionCatalogos::rdgSeleccionArchivosClick()
{
    PreparaModo(Modo());
}

void TDepuracionCatalogos::LimpiaFiltroMaestro()
{
    cmbFiltroCampoM1->setCurrentIndex(-1);
    edtFiltroValorM1->clear();
    cmbFiltroOperadorMaestro->setCurrentIndex(0);
    cmbFiltroCondicionMaestro->setCurrentIndex(0);
    lblFiltroFormatoFechaMaestro->setVisible(false);
}

void TDepuracionCatalogos::LimpiaFiltroDetalle()
{
    cmbFiltroCampoD1->setCurrentIndex(-1);
    edtFiltroValorD1->clear();
    cmbFiltroOperadorDetalle->setCurrentIndex(0);
    cmbFiltroCondicionDetalle->setCurrentIndex(0);
    lblFiltroFormatoFechaDetalle->setVisible(false);
}

void TDepuracionCatalogos::MuestraFormatoFecha(const QString& campo, bool detalle, QLabel* etiqueta)
{
    bool fecha = false;
    for (const depuracion::Campo& c : detalle ? filtro_.CamposDetalle() : filtro_.CamposMaestro())
        if (c.nombre == campo)
            fecha = c.esFecha;
    etiqueta->setVisible(fecha);
}

void TDepuracionCatalogos::cmbFiltroCampoM1Change()
{
    MuestraFormatoFecha(cmbFiltroCampoM1->currentText(), false, lblFiltroFormatoFechaMaestro);
}

void TDepuracionCatalogos::cmbFiltroCampoD1Change()
{
    MuestraFormatoFecha(cmbFiltroCampoD1->currentText(), true, lblFiltroFormatoFechaDetalle);
}

// --- filter lines -------------------------------------------------------------

bool TDepuracionCatalogos::AgregaLinea(bool detalle)
{
    QComboBox* campo = detalle ? cmbFiltroCampoD1 : cmbFiltroCampoM1;
    QComboBox* condicion = detalle ? cmbFiltroCondicionDetalle : cmbFiltroCondicionMaestro;
    QComboBox* operador = detalle ? cmbFiltroOperadorDetalle : cmbFiltroOperadorMaestro;
    QLineEdit* valor = detalle ? edtFiltroValorD1 : edtFiltroValorM1;
    QString mensaje;
    const QString nombre = campo->currentIndex() < 0 ? QString() : campo->currentText();
    if (!filtro_.Agrega(detalle, condicion->currentText(), nombre, operador->currentText(),
                        valor->text(), mensaje)) {
        MuestraAviso(false, false, mensaje);
        return false;
    }
    memInstruccion->setPlainText(filtro_.Textos().join('\n'));
    if (detalle)
        LimpiaFiltroDetalle();
    else
        LimpiaFiltroMaestro();
    return true;
}

void TDepuracionCatalogos::btnFiltroMaestroClick() { AgregaLinea(false); }
void TDepuracionCatalogos::btnFiltroDetalleClick() { AgregaLinea(true); }

// --- the candidate list -------------------------------------------------------

bool TDepuracionCatalogos::EsMatriz() const
{
    if (!DMComun)
        return false;
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(false, true, q, QStringLiteral("select sucursal_matriz from generales"), error) ||
        q.IsEmpty())
        return false;
    const QString matriz = q.Fields(0).AsString().trimmed();
    return !matriz.isEmpty() && matriz == gSucursal.trimmed();
}

void TDepuracionCatalogos::BitBtn1Click()
{
    if (filtro_.Vacio()) {
        MuestraAviso(false, false, QStringLiteral("Debe agregar algún filtro para realizar la depuración."));
        return;
    }
    if (EsMatriz() && !filtro_.TieneLineaSucursal()) {
        MuestraAviso(false, false, QStringLiteral("Debe agregar el filtro de la sucursal a depurar."));
        return;
    }
    {
        TCursorEspera reloj;
        if (Modo() == Catalogo::Articulos)
            SeleccionaArticulos();
        else
            SeleccionaClientes();
    }
    numeroCampos_ = qryDatosDepura->Active() ? qryDatosDepura->FieldCount() : 0;
    ColoreaTitulos();
    if (HayLista())
        dbgDatos->setFocus();
}

void TDepuracionCatalogos::CierraLista()
{
    if (qryDatosDepura)
        qryDatosDepura->Close();
    if (btnProcesar)
        btnProcesar->setEnabled(false);
}

void TDepuracionCatalogos::AbreLista()
{
    QString error;
    qryDatosDepura->SetMemoryOnly(true);
    DMComun->AbreConsulta(false, false, *qryDatosDepura, depuracion::SqlConsulta(Modo(), idSeleccion_),
                          error);
    if (qryDatosDepura->Active()) {
        QList<data::DataSetModel::Column> columnas;
        for (int i = 0; i < qryDatosDepura->FieldCount(); ++i) {
            data::DataSetModel::Column c;
            c.field = qryDatosDepura->Fields(i).FieldName();
            if (i == 0)
                c.title = kTituloMarca;
            columnas << c;
        }
        dsDatosDepura->SetColumns(columnas);
        dbgDatos->setColumnWidth(0, 110);
    }
    btnProcesar->setEnabled(HayLista());
}

namespace {

// The work set's statements of one selection, in one transaction: a failure
// leaves the previous set as it was.
bool LlenaSeleccion(const QStringList& sentencias)
{
    data::Connection* con = DMComun->Conexion0();
    const bool propia = con && !con->InTransaction();
    if (propia && !con->BeginTrans())
        return false;
    for (const QString& sql : sentencias) {
        QString error;
        if (!DMComun->EjecutaSQL(true, true, sql, error)) {
            if (propia)
                con->RollbackTrans();
            return false;
        }
    }
    if (propia && !con->CommitTrans()) {
        MuestraAviso(false, true, con->LastError());
        con->RollbackTrans();
        return false;
    }
    return true;
}

} // namespace

bool TDepuracionCatalogos::SeleccionaArticulos()
{
    if (!DMComun)
        return false;
    const data::Kind k = TipoBase();
    if (!LlenaSeleccion({depuracion::SqlVaciaSeleccion(Catalogo::Articulos, idSeleccion_),
                         depuracion::SqlSeleccion(k, Catalogo::Articulos, idSeleccion_, filtro_.Condicion()),
                         depuracion::SqlMarcaConExistencia(k, idSeleccion_)}))
        return false;
    AbreLista();
    return true;
}

bool TDepuracionCatalogos::SeleccionaClientes()
{
    if (!DMComun)
        return false;
    if (!LlenaSeleccion({depuracion::SqlVaciaSeleccion(Catalogo::Clientes, idSeleccion_),
                         depuracion::SqlSeleccion(TipoBase(), Catalogo::Clientes, idSeleccion_,
                                                  filtro_.Condicion())}))
        return false;
    AbreLista();
    return true;
}

// --- reviewing the list -------------------------------------------------------

void TDepuracionCatalogos::CambiaMarcas(const QList<int>& renglones)
{
    data::Query& q = *qryDatosDepura;
    if (!HayLista())
        return;
    const bool articulos = Modo() == Catalogo::Articulos;
    const int fMarca = 0;
    const int fClave = 1;
    const int fSucursal = articulos ? -1 : 2;
    const auto clave = [&](int r) {
        QString c = q.RowValue(r, fClave).toString();
        if (fSucursal >= 0)
            c += QChar(0) + q.RowValue(r, fSucursal).toString();
        return c;
    };
    // each article (customer of a branch) once, by the mark of its first row chosen
    QHash<QString, QString> nuevas;
    QList<QString> orden;
    for (int r : renglones) {
        const QString c = clave(r);
        if (nuevas.contains(c))
            continue;
        nuevas.insert(c, depuracion::MarcaContraria(q.RowValue(r, fMarca).toString()));
        orden << c;
    }
    for (const QString& c : orden) {
        const QString codigo = c.section(QChar(0), 0, 0);
        const QString sql = articulos
                                ? depuracion::SqlMarcaArticulo(idSeleccion_, codigo, nuevas[c])
                                : depuracion::SqlMarcaCliente(idSeleccion_, codigo.toInt(),
                                                              c.section(QChar(0), 1, 1), nuevas[c]);
        QString error;
        if (!DMComun->EjecutaSQL(true, true, sql, error))
            nuevas.remove(c);
    }
    // the rows of each key show the mark written (found first: a list sorted
    // by the mark reorders as it changes)
    const data::DataSet::Bookmark actual = q.GetBookmark();
    q.DisableControls();
    QList<QPair<data::DataSet::Bookmark, QString>> cambios;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const auto it = nuevas.constFind(clave(r));
        if (it == nuevas.constEnd() || q.RowValue(r, fMarca).toString() == *it)
            continue;
        q.SetRecNo(r + 1);
        cambios << qMakePair(q.GetBookmark(), *it);
    }
    for (const auto& [fila, marca] : cambios) {
        if (!q.GotoBookmark(fila))
            continue;
        q.Edit();
        q.Fields(fMarca).SetAsString(marca);
        q.Post();
    }
    q.GotoBookmark(actual);
    q.EnableControls();
}

void TDepuracionCatalogos::dbgDatosDblClick()
{
    if (!HayLista())
        return;
    CambiaMarcas({qryDatosDepura->CurrentRow()});
}

void TDepuracionCatalogos::MarcaRenglonesDepuracion()
{
    if (!HayLista())
        return;
    TCursorEspera reloj;
    QList<int> renglones;
    if (dbgDatos->selectionModel())
        for (const QModelIndex& i : dbgDatos->selectionModel()->selectedRows())
            renglones << i.row();
    std::sort(renglones.begin(), renglones.end());
    if (renglones.isEmpty())
        renglones << qryDatosDepura->CurrentRow();
    CambiaMarcas(renglones);
}

void TDepuracionCatalogos::dbgDatosKeyDown(int tecla)
{
    if (!HayLista())
        return;
    if (tecla == Qt::Key_F4) {
        MarcaRenglonesDepuracion();
        return;
    }
    if (tecla != Qt::Key_F2)
        return;
    data::Query& q = *qryDatosDepura;
    const QString actual = q.Fields(1).AsString();
    QString clave, descripcion;
    const bool elegido = Modo() == Catalogo::Articulos
                             ? ConsultaArticulosDepurar(idSeleccion_, actual, clave, descripcion)
                             : ConsultaClientesDepurar(idSeleccion_, actual, clave, descripcion);
    if (elegido)
        q.Locate(q.Fields(1).FieldName(), clave.trimmed(), {true, true});
    dbgDatos->setFocus();
}

void TDepuracionCatalogos::dbgDatosTitleClick(int columna)
{
    if (!qryDatosDepura->Active() || !dsDatosDepura)
        return;
    const int campo = dsDatosDepura->FieldIndex(columna);
    if (campo < 0 || qryDatosDepura->Fields(campo).Kind() != data::FieldKind::Data)
        return;
    direccionOrden_ = direccionOrden_ == QLatin1String(" ASC") ? QStringLiteral(" DESC")
                                                               : QStringLiteral(" ASC");
    qryDatosDepura->SetSort(qryDatosDepura->Fields(campo).FieldName() + direccionOrden_);
    columnaOrden_ = columna;
    ColoreaTitulos();
}

void TDepuracionCatalogos::dbgDatosEnter()
{
    const bool hay = HayLista();
    PanelEstado(1, hay ? kAyudaRejilla : QString());
    MuestraTotalRegistros();
    if (hay && dbgDatos->currentIndex().isValid() && dbgDatos->currentIndex().column() != 0)
        dbgDatos->setCurrentIndex(dbgDatos->model()->index(dbgDatos->currentIndex().row(), 0));
}

void TDepuracionCatalogos::dbgDatosExit()
{
    PanelEstado(1, QString());
}

void TDepuracionCatalogos::mnuConfiguraProveedorClick()
{
    if (Modo() != Catalogo::Articulos || !HayLista())
        return;
    QString codigo, atributo1, atributo2;
    DMComun->SeparaLlaveArticulo(qryDatosDepura->FieldByName("cod_articulo").AsString(), codigo,
                                 atributo1, atributo2);
    MuestraProvedoresArticulo(codigo, qryDatosDepura->FieldByName("descripcion_larga").AsString());
}

void TDepuracionCatalogos::mnuModificaEstatusArtculoClick()
{
    if (Modo() != Catalogo::Articulos || !HayLista())
        return;
    CambiaEstatusArticulo(qryDatosDepura->FieldByName("cod_articulo").AsString());
}

// --- status -------------------------------------------------------------------

void TDepuracionCatalogos::LimpiaEstatus()
{
    columnaOrden_ = 0;
    PanelEstado(0, QString());
    PanelEstado(1, QString());
}

void TDepuracionCatalogos::ColoreaTitulos()
{
    if (dbgDatos)
        dbgDatos->horizontalHeader()->viewport()->update();
}

void TDepuracionCatalogos::MuestraTotalRegistros()
{
    const int n = qryDatosDepura && qryDatosDepura->Active() ? qryDatosDepura->RecordCount() : 0;
    PanelEstado(0, QString::number(n) + " Registros");
}

// --- the purge ----------------------------------------------------------------

void TDepuracionCatalogos::btnProcesarClick()
{
    if (!HayLista())
        return;
    const Catalogo modo = Modo();
    if (!PreguntaSN(0, depuracion::PreguntaDepurar(modo), ui::Answer::No))
        return;
    if (!PreguntaSN(0, QStringLiteral("Ya efectuó los respaldos adecuados ?"), ui::Answer::No))
        return;
    if (PreguntaSN(0, QStringLiteral("Cancelar la depuración ?"), ui::Answer::Yes))
        return;
    if (!PideAutorizacion(depuracion::FuncionDepuracion(modo)))
        return;
    TTiempoEsperaLargo tiempo;
    TCursorEspera reloj;
    if (modo == Catalogo::Articulos)
        DepuraCatalogoArticulos();
    else
        DepuraCatalogoClientes();
}

namespace {

bool Depura(TDepuracionCatalogos& pagina, Catalogo catalogo, const QString& id)
{
    QString mensaje;
    const bool ok = depuracion::EjecutaDepuracion(
        *DMComun, depuracion::PasosDepuracion(TipoBase(), catalogo, id), mensaje);
    MuestraAviso(false, false, ok ? depuracion::MensajeTerminado(catalogo) : mensaje);
    if (ok) {
        QString error;
        DMComun->EjecutaSQL(true, true, depuracion::SqlVaciaSeleccion(catalogo, id), error);
        pagina.LimpiaEstatus();
    }
    return ok;
}

} // namespace

bool TDepuracionCatalogos::DepuraCatalogoArticulos()
{
    if (!DMComun)
        return false;
    CierraLista();
    const bool ok = Depura(*this, Catalogo::Articulos, idSeleccion_);
    if (!ok)   // rolled back: the list is still there to review
        AbreLista();
    return ok;
}

bool TDepuracionCatalogos::DepuraCatalogoClientes()
{
    if (!DMComun)
        return false;
    CierraLista();
    const bool ok = Depura(*this, Catalogo::Clientes, idSeleccion_);
    if (!ok)
        AbreLista();
    return ok;
}

// --- closing --------------------------------------------------------------------

bool TDepuracionCatalogos::CatalogosPuedeCerrar()
{
    if (!HayLista())
        return true;
    return PreguntaSN(0, QStringLiteral("Desea salir sin depurar ?"), ui::Answer::No);
}

void TDepuracionCatalogos::CatalogosCierra()
{
    if (DMCorvanta) {
        DMCorvanta->qryDepuraMaestro->Close();
        DMCorvanta->qryDepuraDetalle->Close();
    }
    CierraLista();
    if (!DMComun || idSeleccion_.isEmpty())
        return;
    QString error;
    for (Catalogo c : {Catalogo::Clientes, Catalogo::Articulos})
        DMComun->EjecutaSQL(false, true, depuracion::SqlVaciaSeleccion(c, idSeleccion_), error);
}
