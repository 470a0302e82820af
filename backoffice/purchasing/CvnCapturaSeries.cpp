#include "backoffice/purchasing/CvnCapturaSeries.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

#include "backoffice/purchasing/CvnAtributosPedido.h"
#include "backoffice/purchasing/CvnBuscaSeries.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

using namespace pedidos;

namespace {

enum Columna { kRenglon, kArticulo, kDescripcion, kSerie, kNumeroSerie, kPedimento, kAduana, kFecha, kInfo };

// Articles whose numbers F4 cleared: the save deletes their stored numbers
// of the order, inside its transaction.
QSet<QString>& Borradas()
{
    // estado: proceso: one series capture's work; its preparation empties it
    static QSet<QString> articulos;
    return articulos;
}

bool EsEntrada() { return Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed() == QLatin1String("E"); }

// The row check of the work set (while VerificaSeries): a number already
// stored on a receipt is asked again; on other types it must exist and be
// available. A refused number is cleared.
void RevisaSerie(data::DataSet& s)
{
    if (!DMPedidos || !DMPedidos->VerificaSeries)
        return;
    const QString numero = Txt(s, "NumeroSerie").trimmed();
    if (numero.isEmpty())
        return;
    const QString articulo = Txt(s, "Articulo").trimmed();
    const bool existe = BuscaSerieArticulo(articulo, numero);
    QString mensaje;
    bool limpia = false;
    if (EsEntrada()) {
        limpia = existe && !PreguntaSN(0, "Serie " + numero + QString::fromUtf8(" ya existente para artículo ") +
                                               articulo + "\r\n" + "Desea asignarla de nuevo ?", ui::Answer::Yes);
    } else if (!existe) {
        mensaje = "Serie " + numero + QString::fromUtf8(" no existente para artículo ") + articulo;
    } else if (Txt(*DMComun->DataSeries, "disponible").trimmed() != QLatin1String("S")) {
        mensaje = "Serie " + numero + QString::fromUtf8(" no disponible para artículo ") + articulo;
    }
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        limpia = true;
    }
    if (limpia)
        Fija(s, "NumeroSerie", QString());
}

} // namespace

// --- the work set ----------------------------------------------------------------------------

bool PreparaSeriesPedido()
{
    if (!DMPedidos || !DMComun)
        return false;
    TDMPedidos& p = *DMPedidos;
    data::DataSet& s = *p.DataGridSeries;
    s.BeforePost = RevisaSerie;
    s.EmptyDataSet();
    Borradas().clear();
    p.VerificaSeries = false;
    data::DataSet& g = *p.DataGridPedido;
    g.CheckBrowseMode();
    g.DisableControls();
    const int actual = g.RecNo();
    for (g.First(); !g.Eof(); g.Next()) {
        const QString llave = Txt(g, "Codigo").trimmed();
        if (llave.isEmpty() || Txt(g, "PideSeries").trimmed() != QLatin1String("S"))
            continue;
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        const int n = int(Num(g, "CantidadRecibeSurte"));
        for (int i = 1; i <= n; ++i) {
            s.Append();
            Fija(s, "IdRenglon", Ent(g, "IdRenglonVenta"));
            Fija(s, "IdSerie", QString::number(i) + " de " + QString::number(n));
            Fija(s, "Articulo", codigo);
            Fija(s, "Descripcion", Txt(g, "Descripcion"));
            Fija(s, "NumeroSerie", QString());
            s.Post();
        }
    }
    if (actual > 0)
        g.SetRecNo(actual);
    g.EnableControls();
    if (!s.IsEmpty() && p.IdPedidoActual > 0) {
        data::Query& q = *DMComun->DataSeries;
        q.SetConnection(DMComun->Conexion0());
        QString error;
        if (!DMComun->AbreConsulta(false, false, q,
                                   "select * from articulos_series where  id_pedido= " +
                                       data::Quote(QString::number(p.IdPedidoActual)) + " order by cod_articulo",
                                   error)) {
            MuestraAviso(false, false, error);
        } else {
            const int articulo = s.FieldByName("Articulo").Index();
            const int numero = s.FieldByName("NumeroSerie").Index();
            for (q.First(); !q.Eof(); q.Next()) {
                const QString codigo = Txt(q, "cod_articulo").trimmed();
                for (int i = 0; i < s.RecordCount(); ++i) {
                    if (!s.RowValue(i, articulo).toString().startsWith(codigo) ||
                        !s.RowValue(i, numero).toString().trimmed().isEmpty())
                        continue;
                    s.SetRecNo(i + 1);
                    s.Edit();
                    Fija(s, "NumeroSerie", Txt(q, "numero_serie").trimmed());
                    Fija(s, "NumPedimento", Txt(q, "num_pedimento").trimmed());
                    Fija(s, "Aduana", Txt(q, "aduana").trimmed());
                    Fija(s, "FechaEntrada", q.FieldByName("fecha_entrada").AsDateTime().date());
                    Fija(s, "InfoAdicional", Txt(q, "info_adicional").trimmed());
                    s.Post();
                    break;
                }
            }
            q.Close();
        }
    }
    s.First();
    p.VerificaSeries = true;
    return true;
}

bool CapturaSeriesPedido()
{
    if (!DMPedidos)
        return false;
    TFrmCapturaSeries forma(ui::Parent());
    forma.FormShow();
    ui::RunModal(forma);
    return forma.Resultado;
}

bool GrabaSeriesPedido(int idPedido, QString& error)
{
    error.clear();
    if (!DMPedidos || !DMComun)
        return false;
    TDMPedidos& p = *DMPedidos;
    data::Connection& con = *DMComun->Conexion0();
    const QString id = data::Quote(QString::number(idPedido));
    for (const QString& articulo : Borradas())
        if (!Ejecuta(con,
                     "delete from articulos_series where  cod_articulo=" + data::Quote(articulo) +
                         " and id_pedido=" + QString::number(idPedido),
                     error))
            return false;
    const QString disponible =
        p.EstatusPedido.trimmed() == QLatin1String("A") &&
                Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed() == QLatin1String("S")
            ? QStringLiteral("N")
            : QStringLiteral("S");
    data::DataSet& s = *p.DataGridSeries;
    const int actual = s.RecNo();
    s.DisableControls();
    for (int i = 0; i < s.RecordCount() && error.isEmpty(); ++i) {
        auto v = [&s, i](const char* campo) { return s.RowValue(i, s.FieldByName(QLatin1String(campo)).Index()); };
        const QString articulo = v("Articulo").toString().trimmed();
        const QString numero = v("NumeroSerie").toString().trimmed();
        if (numero.isEmpty())
            continue;
        // each text whole in its column, or the order is not saved
        for (const auto& [campo, titulo, columna] :
             {std::tuple{"NumeroSerie", "Número de Serie", "numero_serie"},
              std::tuple{"NumPedimento", "Num. Pedimento", "num_pedimento"}, std::tuple{"Aduana", "Aduana", "aduana"},
              std::tuple{"InfoAdicional", "Info. Adicional", "info_adicional"}}) {
            error = RevisaAnchoTexto(QString::fromUtf8(titulo), v(campo).toString().trimmed(),
                                     AnchoColumna("articulos_series", QString::fromLatin1(columna)));
            if (!error.isEmpty()) {
                error = "Serie " + QString::number(i + 1) + QString::fromUtf8(" del artículo ") + articulo + ": " + error;
                break;
            }
        }
        if (!error.isEmpty())
            break;
        if (BuscaSerieArticulo(articulo, numero)) {
            // a known number keeps its customs data
            Ejecuta(con,
                    "update articulos_series set disponible=" + data::Quote(disponible) + ", id_pedido=" + id +
                        " where cod_articulo=" + data::Quote(articulo) + " and numero_serie=" + data::Quote(numero),
                    error);
        } else {
            const QDate fecha = v("FechaEntrada").toDate();
            Ejecuta(con,
                    PrefijoFormatoFecha(int(TipoBase())) +
                        "insert into articulos_series (cod_articulo, numero_serie, id_venta, id_pedido, "
                        "disponible, num_pedimento, aduana, fecha_entrada, info_adicional) values (" +
                        data::Quote(articulo) + "," + data::Quote(numero) + "," + data::Quote(QStringLiteral("0")) +
                        "," + id + "," + data::Quote(disponible) + "," +
                        data::Quote(v("NumPedimento").toString().trimmed()) + "," +
                        data::Quote(v("Aduana").toString().trimmed()) + "," +
                        data::Quote((fecha.isValid() ? fecha : QDate(1900, 1, 1)).toString(QStringLiteral("yyyy/MM/dd"))) +
                        "," + data::Quote(v("InfoAdicional").toString().trimmed()) + ")",
                    error);
        }
    }
    if (actual > 0)
        s.SetRecNo(actual);
    s.EnableControls();
    if (error.isEmpty())
        Borradas().clear();
    return error.isEmpty();
}

// --- the dialog ---------------------------------------------------------------------------

TFrmCapturaSeries::TFrmCapturaSeries(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmCapturaSeries"));
    setWindowTitle(QString::fromUtf8("Asignación de Números de serie"));
    auto* raiz = new QVBoxLayout(this);
    GridSeriesAsignadas = new QTableView(this);
    GridSeriesAsignadas->setObjectName(QStringLiteral("GridSeriesAsignadas"));
    GridSeriesAsignadas->setSelectionMode(QAbstractItemView::SingleSelection);
    GridSeriesAsignadas->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                         QAbstractItemView::EditKeyPressed);
    GridSeriesAsignadas->setTabKeyNavigation(false);
    GridSeriesAsignadas->verticalHeader()->setDefaultSectionSize(20);
    GridSeriesAsignadas->setItemDelegate(new TDelegadoTeclas(GridSeriesAsignadas));
    GridSeriesAsignadas->installEventFilter(this);
    modelo_ = new data::DataSetModel(DMPedidos->DataGridSeries.get(), this);
    auto columna = [](const char* campo, const QString& titulo, int ancho, bool soloLectura, const QString& formato = {}) {
        data::DataSetModel::Column c = ColumnaRejilla(QString::fromLatin1(campo), titulo, ancho, formato);
        c.readOnly = soloLectura;
        return c;
    };
    modelo_->SetColumns({columna("IdRenglon", QString::fromUtf8("Renglón"), 6, true),
                         columna("Articulo", QString::fromUtf8("Artículo"), 12, true),
                         columna("Descripcion", QString::fromUtf8("Descripción"), 24, true),
                         columna("IdSerie", QStringLiteral("Serie"), 8, true),
                         columna("NumeroSerie", QString::fromUtf8("Número de Serie"), 18, false),
                         columna("NumPedimento", QStringLiteral("Num. Pedimento"), 16, false),
                         columna("Aduana", QStringLiteral("Aduana"), 20, false),
                         columna("FechaEntrada", QStringLiteral("Fecha Entrada"), 10, false, QStringLiteral("dd/MM/yyyy")),
                         columna("InfoAdicional", QStringLiteral("Info. Adicional"), 16, false)});
    modelo_->SetReadOnly(false);
    modelo_->AttachView(GridSeriesAsignadas);
    raiz->addWidget(GridSeriesAsignadas, 1);

    gbxGenera = new QGroupBox(QString::fromUtf8("Asignación automática de series"), this);
    auto* caja = new QGridLayout(gbxGenera);
    auto edita = [this](const char* nombre, int largo, bool mayusculas) {
        auto* e = new QLineEdit(gbxGenera);
        e->setObjectName(QLatin1String(nombre));
        e->setMaxLength(largo);
        if (mayusculas)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                if (t != files::UpperInCodePage(t)) {
                    const int cursor = e->cursorPosition();
                    e->setText(files::UpperInCodePage(t));
                    e->setCursorPosition(cursor);
                }
            });
        e->installEventFilter(this);
        return e;
    };
    edtPrefijo = edita("edtPrefijo", 12, false);
    edtNumeroInicial = edita("edtNumeroInicial", 18, false);
    edtIncremento = edita("edtIncremento", 3, false);
    edtIncremento->setText(QStringLiteral("1"));
    udIncremento = new QSpinBox(gbxGenera);
    udIncremento->setObjectName(QStringLiteral("udIncremento"));
    udIncremento->setRange(1, 999);
    udIncremento->setFocusPolicy(Qt::NoFocus);
    connect(udIncremento, &QSpinBox::valueChanged, this, [this](int v) { edtIncremento->setText(QString::number(v)); });
    edtNumPedimento = edita("edtNumPedimento", 20, true);
    edtAduana = edita("edtAduana", 60, true);
    dtpFechaEntrada = new QDateEdit(gbxGenera);
    dtpFechaEntrada->setObjectName(QStringLiteral("dtpFechaEntrada"));
    dtpFechaEntrada->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFechaEntrada->installEventFilter(this);
    btnGenerar = new QPushButton(QStringLiteral("Generar"), gbxGenera);
    btnGenerar->setObjectName(QStringLiteral("btnGenerar"));
    btnGenerar->setAutoDefault(false);
    connect(btnGenerar, &QPushButton::clicked, this, [this] { GenerarClick(); });
    int fila = 0;
    auto agrega = [&](const QString& etiqueta, QWidget* w, QWidget* extra = nullptr) {
        caja->addWidget(new QLabel(etiqueta, gbxGenera), fila, 0);
        caja->addWidget(w, fila, 1);
        if (extra)
            caja->addWidget(extra, fila, 2);
        ++fila;
    };
    agrega(QStringLiteral("Prefijo"), edtPrefijo);
    agrega(QString::fromUtf8("Número Inicial"), edtNumeroInicial);
    agrega(QStringLiteral("Incremento"), edtIncremento, udIncremento);
    agrega(QStringLiteral("Num. Pedimento"), edtNumPedimento);
    agrega(QStringLiteral("Aduana"), edtAduana);
    agrega(QStringLiteral("Fecha Entrada"), dtpFechaEntrada, btnGenerar);
    raiz->addWidget(gbxGenera);

    // leaving a number box with a text that is no number
    connect(edtNumeroInicial, &QLineEdit::editingFinished, this, [this] {
        const QString t = edtNumeroInicial->text().trimmed();
        if (!t.isEmpty() && !data::ParseTypedNumber(t, 0)) {
            MuestraAviso(false, false, QString::fromUtf8("El número inicial solo debe contener números"));
            edtNumeroInicial->clear();
        }
    });
    connect(edtIncremento, &QLineEdit::editingFinished, this, [this] {
        int incremento = 0;
        if (!LeeEnteroCapturado(edtIncremento->text(), incremento)) {
            MuestraAviso(false, false, QStringLiteral("El incremento solo debe contener números"));
            edtIncremento->setText(QStringLiteral("1"));
        }
    });

    auto* pie = new QHBoxLayout;
    btnBuscar = new QPushButton(QStringLiteral("F2 Buscar"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnBorrar = new QPushButton(QStringLiteral("F4 Borrar"), this);
    btnBorrar->setObjectName(QStringLiteral("btnBorrar"));
    btnTerminar = new QPushButton(QStringLiteral("Esc Terminar"), this);
    btnTerminar->setObjectName(QStringLiteral("btnTerminar"));
    for (QPushButton* b : {btnBuscar, btnBorrar, btnTerminar}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        pie->addWidget(b);
    }
    connect(btnBuscar, &QPushButton::clicked, this, [this] { BuscarClick(); });
    connect(btnBorrar, &QPushButton::clicked, this, [this] { BorrarClick(); });
    connect(btnTerminar, &QPushButton::clicked, this, [this] { reject(); });
    pie->addStretch();
    raiz->addLayout(pie);

    GridSeriesAsignadas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridSeriesAsignadas, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Buscar"), this, [this] { BuscarClick(); });
        menu.addAction(QStringLiteral("Borrar"), this, [this] { BorrarClick(); });
        menu.exec(GridSeriesAsignadas->viewport()->mapToGlobal(p));
    });
    resize(900, 520);
}

TFrmCapturaSeries::~TFrmCapturaSeries() = default;

void TFrmCapturaSeries::FormShow()
{
    edtNumPedimento->clear();
    edtAduana->clear();
    dtpFechaEntrada->setDate(HoyReloj());
    DMPedidos->DataGridSeries->First();
    SeleccionaNumeroSerie();
    GridSeriesAsignadas->setFocus();
}

void TFrmCapturaSeries::SeleccionaNumeroSerie()
{
    const data::DataSet& s = *DMPedidos->DataGridSeries;
    GridSeriesAsignadas->setCurrentIndex(modelo_->index(qMax(0, s.RecNo() - 1), kNumeroSerie));
}

void TFrmCapturaSeries::BuscarClick()
{
    data::DataSet& s = *DMPedidos->DataGridSeries;
    s.CheckBrowseMode();
    if (s.IsEmpty())
        return;
    QString numero;
    if (!BuscaSerieDisponible(Txt(s, "Articulo").trimmed(), Txt(s, "Descripcion").trimmed(), numero))
        return;
    s.Edit();
    Fija(s, "NumeroSerie", numero);
    s.Post();
}

void TFrmCapturaSeries::BorrarClick()
{
    data::DataSet& s = *DMPedidos->DataGridSeries;
    s.CheckBrowseMode();
    if (s.IsEmpty())
        return;
    const QString articulo = Txt(s, "Articulo").trimmed();
    if (!PreguntaSN(0, "Desea borrar los numeros asignados del articulo " + articulo + " ?", ui::Answer::No))
        return;
    // Only the work rows change now; the stored numbers go with the save.
    const int actual = s.RecNo();
    const bool verifica = DMPedidos->VerificaSeries;
    DMPedidos->VerificaSeries = false;
    for (int i = actual; i <= s.RecordCount(); ++i) {
        s.SetRecNo(i);
        if (Txt(s, "Articulo").trimmed() != articulo)
            break;
        s.Edit();
        Fija(s, "NumeroSerie", QString());
        Fija(s, "NumPedimento", QString());
        Fija(s, "Aduana", QString());
        Fija(s, "FechaEntrada", HoyReloj());
        s.Post();
    }
    DMPedidos->VerificaSeries = verifica;
    Borradas().insert(articulo);
    s.SetRecNo(actual);
    SeleccionaNumeroSerie();
}

void TFrmCapturaSeries::GenerarClick()
{
    data::DataSet& s = *DMPedidos->DataGridSeries;
    s.CheckBrowseMode();
    const QString inicialTexto = edtNumeroInicial->text().trimmed();
    const QString pedimento = edtNumPedimento->text().trimmed();
    if (inicialTexto.isEmpty() && pedimento.isEmpty()) {
        MuestraAviso(false, false, QString::fromUtf8("Defina un Número Inicial o de Pedimento para generar"));
        return;
    }
    qlonglong inicio = 0;
    int incremento = 0;
    if (!inicialTexto.isEmpty()) {
        const std::optional<double> leido = data::ParseTypedNumber(inicialTexto, 0);
        if (!leido) {
            MuestraAviso(false, false, QString::fromUtf8("El número inicial solo debe contener números"));
            return;
        }
        inicio = qlonglong(*leido);
        const QString inc = edtIncremento->text().trimmed();
        if (!inc.isEmpty()) {
            if (!LeeEnteroCapturado(inc, incremento)) {
                MuestraAviso(false, false, QStringLiteral("El incremento solo debe contener números"));
                return;
            }
        }
    }
    if (s.IsEmpty())
        return;
    const QString prefijo = edtPrefijo->text().trimmed();
    const QString articulo = Txt(s, "Articulo").trimmed();
    // The run's numbers first: one that does not fit its column refuses the
    // whole run, since cut to the column they would all be one number.
    QStringList numeros;
    {
        const int articuloCampo = s.FieldByName("Articulo").Index();
        QString previo;
        int contador = 0;
        for (int i = s.RecNo() - 1; i < s.RecordCount() && s.RowValue(i, articuloCampo).toString().trimmed() == articulo;
             ++i) {
            QString numero;
            if (!inicialTexto.isEmpty()) {
                // as wide as the digits typed (its leading zeros; a comma only groups)
                numero = prefijo + QString::number(inicio).rightJustified(
                                       inicialTexto.size() - inicialTexto.count(QLatin1Char(',')), QLatin1Char('0'));
                inicio += incremento;
            } else {
                const QString base = "PEDI" + AhoraReloj().toString(QStringLiteral("yyMMddhhmmss"));
                numero = base + QString::number(contador).rightJustified(4, QLatin1Char('0'));
                while (numero == previo)
                    numero = base + QString::number(++contador).rightJustified(4, QLatin1Char('0'));
                previo = numero;
            }
            const QString mensaje = RevisaAnchoTexto(QString::fromUtf8("Número de Serie"), numero,
                                                     AnchoColumna("articulos_series", QStringLiteral("numero_serie")));
            if (!mensaje.isEmpty()) {
                MuestraAviso(false, false,
                             QString::fromUtf8("El prefijo y el número inicial dan el número ") + numero + ". " + mensaje);
                edtPrefijo->setFocus();
                return;
            }
            numeros << numero;
        }
    }
    for (const QString& numero : std::as_const(numeros)) {
        s.Edit();
        Fija(s, "NumeroSerie", numero);
        Fija(s, "NumPedimento", pedimento);
        Fija(s, "Aduana", edtAduana->text().trimmed());
        Fija(s, "FechaEntrada", dtpFechaEntrada->date());
        s.Post();
        s.Next();
    }
    if (s.Eof() && !s.IsEmpty())
        s.Last();
    SeleccionaNumeroSerie();
}

bool TFrmCapturaSeries::PuedeCerrar()
{
    data::DataSet& s = *DMPedidos->DataGridSeries;
    s.CheckBrowseMode();
    const int numero = s.FieldByName("NumeroSerie").Index();
    const int pedimento = s.FieldByName("NumPedimento").Index();
    for (int i = 0; i < s.RecordCount(); ++i) {
        if (!s.RowValue(i, numero).toString().trimmed().isEmpty())
            continue;
        Resultado = false;
        if (!s.RowValue(i, pedimento).toString().trimmed().isEmpty()) {
            MuestraAviso(false, false,
                         QStringLiteral("Utilice el boton generar para asignar series a los pedimentos asignados"));
            return false;
        }
        return PreguntaSN(0, QStringLiteral("Faltan series por asignar. Desea salir sin asignarlos ?"), ui::Answer::No);
    }
    Resultado = true;
    return true;
}

// Esc, "Terminar" and the close box (through QDialog's own close) all ask here, once.
void TFrmCapturaSeries::reject()
{
    if (PuedeCerrar())
        QDialog::reject();
}

bool TFrmCapturaSeries::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const int tecla = k->key();
    if (tecla == Qt::Key_F2) {
        BuscarClick();
        return true;
    }
    if (tecla == Qt::Key_F4) {
        BorrarClick();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (watched == GridSeriesAsignadas) {
        data::DataSet& s = *DMPedidos->DataGridSeries;
        if (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete)
            return true;
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (enter || tecla == Qt::Key_Down) {
            s.CheckBrowseMode();
            if (s.RecNo() >= s.RecordCount())
                return true;
            if (enter) {
                const int columna = GridSeriesAsignadas->currentIndex().column();
                s.Next();
                GridSeriesAsignadas->setCurrentIndex(modelo_->index(s.RecNo() - 1, columna));
                return true;
            }
            return false;
        }
        if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
            s.CheckBrowseMode();
            focusNextPrevChild(tecla == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // the boxes of the generation group: Tab, Enter, Up and Down move on
    if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter ||
        tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        const bool atras = tecla == Qt::Key_Backtab || tecla == Qt::Key_Up || (k->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!atras);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
