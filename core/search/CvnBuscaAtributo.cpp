#include "core/search/CvnBuscaAtributo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/articles/CvnExistencias.h"
#include "core/articles/CvnPreciosvariables.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/startup/CvnTipos.h"
#include "core/util/CvnUtils.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

TFrmBuscaAtributos* FrmBuscaAtributos = nullptr;

namespace {

enum Columna { kAtributo1, kAtributo2, kCodBarras, kFactor, kExistencia, kPrecio, kPromocion };
constexpr int kUltimaBusqueda = 2;

void UsaConexion0(data::Query& q)
{
    if (data::Connection* c = DMComun->Conexion0())
        q.SetConnection(c);
}

} // namespace

TFrmBuscaAtributos::TFrmBuscaAtributos(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmBuscaAtributos"));
    setWindowTitle(QStringLiteral("Búsqueda de atributos de artículos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FrmBuscaAtributos = this;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(FilaBusqueda(this, QStringLiteral("Buscar por"), 20, lblBuscar, edtBuscar));
    connect(edtBuscar, &QLineEdit::textChanged, this, [this] {
        if (!GridAtributos->hasFocus())
            Filtra();
    });

    GridAtributos = CreaRejillaBusqueda(this, "GridAtributos", true);
    DSExistencias = new TModeloRejillaBusqueda(DMComun->DataExistencias.get(), this);
    const Qt::Alignment derecha = Qt::AlignRight | Qt::AlignVCenter;
    DSExistencias->SetColumns({
        ColumnaRejilla(QStringLiteral("cod_atributo1"), QStringLiteral("Atributo1"), 10),
        ColumnaRejilla(QStringLiteral("cod_atributo2"), QStringLiteral("Atributo2"), 10),
        ColumnaRejilla(QStringLiteral("cod_barras"), QStringLiteral("Código Barras"), 16),
        ColumnaRejilla(QStringLiteral("piezas_por_empaque"), QStringLiteral("Factor"), 6),
        ColumnaRejilla(QStringLiteral("Existencia_a_mostrar"), QStringLiteral("Existencia"), 10,
                       {}, derecha),
        ColumnaRejilla(QStringLiteral("Precio_neto_a_mostrar"), QStringLiteral("Precio"), 11,
                       gFormatoMoneda),
        ColumnaRejilla(QStringLiteral("cod_promocion"), QStringLiteral("Promoción"), 8),
    });
    DSExistencias->AttachView(GridAtributos);
    layout->addWidget(GridAtributos, 1);
    connect(GridAtributos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmBuscaAtributos::TituloClick);
    connect(GridAtributos, &QTableView::doubleClicked, this, [this] { accept(); });

    auto* botones = new QHBoxLayout;
    auto boton = [this, botones](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    btnVerPrecios = boton("btnVerPrecios", QStringLiteral("F3 Ver Precios"));
    btnVerExistencias = boton("btnVerExistencias", QStringLiteral("F8 Exist. Sucur."));
    botones->addStretch();
    BtnAceptar = boton("BtnAceptar", QStringLiteral("&Selecciona"));
    BtnAceptar->setDefault(true);
    BtnCancelar = boton("BtnCancelar", QStringLiteral("Esc &Salir"));
    layout->addLayout(botones);
    connect(btnVerPrecios, &QPushButton::clicked, this, [this] { VerPrecios(); });
    connect(btnVerExistencias, &QPushButton::clicked, this, [this] { VerExistencias(); });
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });

    StatusBar1 = CreaBarraEstado(this);
    layout->addWidget(StatusBar1);

    esperaScanner_ = CreaEsperaScaner(this, 100, ComPortAnyPlaceIBM, [this](QSerialPort& puerto) {
        RecibeScanner(puerto.read(80));
    });

    // Every event of the application passes here first while the picker
    // exists: key preview (F3, F8), the keys of its controls and the wheel.
    qApp->installEventFilter(this);
    resize(640, 360);
}

TFrmBuscaAtributos::~TFrmBuscaAtributos()
{
    qApp->removeEventFilter(this);
    CierraScanner();
    if (FrmBuscaAtributos == this)
        FrmBuscaAtributos = nullptr;
}

QString TFrmBuscaAtributos::CampoColumna(int columna) const
{
    switch (columna) {
    case kAtributo1: return QStringLiteral("cod_atributo1");
    case kAtributo2: return QStringLiteral("cod_atributo2");
    default: return QStringLiteral("cod_barras");
    }
}

void TFrmBuscaAtributos::AsignaDefiniciones(const QString& definicion1,
                                            const QString& definicion2)
{
    const QString definiciones[2] = {definicion1, definicion2};
    QString* titulos[2] = {&TituloAtributo1, &TituloAtributo2};
    for (int i = 0; i < 2; ++i) {
        GridAtributos->setColumnHidden(i, definiciones[i].isEmpty());
        if (!definiciones[i].isEmpty() && DMComun->LocalizaDefinicionCategoria(definiciones[i]))
            *titulos[i] = DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
    }
    QList<data::DataSetModel::Column> columnas = DSExistencias->Columns();
    columnas[kAtributo1].title = TituloAtributo1;
    columnas[kAtributo2].title = TituloAtributo2;
    DSExistencias->SetColumns(columnas);
}

void TFrmBuscaAtributos::FormShow()
{
    ColumnaBusqueda = 0;
    Direccion = QStringLiteral(" ASC");
    lblBuscar->setText("Buscar por " + TituloAtributo1);
    btnVerExistencias->setEnabled(gEnlaceConcentrador > 0);
    btnVerPrecios->setEnabled(true);
    const data::Query& cajas = *DMComun->DataCajas;
    GridAtributos->setColumnHidden(
        kFactor, cajas.Active() && !cajas.IsEmpty() &&
                     cajas.FieldByName("muestra_existencias_pantalla").AsString() ==
                         QLatin1String("N"));
    DSExistencias->columnaBusqueda = ColumnaBusqueda;
    DSExistencias->ultimaColumna = kPromocion;
    DSExistencias->Repinta();

    data::Query& existencias = *DMComun->DataExistencias;
    existencias.SetSort(QString());
    UsaConexion0(existencias);
    const QString sql = PrefijoFormatoFecha(gTipoBaseDatos) +
                        " select * from articulos_existencias where cod_articulo= " +
                        data::Quote(CodigoArticulo) + " and sucursal=" + data::Quote(gSucursal) +
                        " and (cod_atributo1<> " + data::Quote(QString()) +
                        " or cod_atributo2<> " + data::Quote(QString()) + ")" +
                        " order by cod_articulo,cod_atributo1,cod_atributo2";
    QString error;
    DMComun->AbreConsulta(false, false, existencias, sql, error);   // shown empty on failure

    edtBuscar->clear();
    CierraScanner();
    AbreScanner();
    edtBuscar->setFocus();
}

QString TFrmBuscaAtributos::SentenciaFiltro(const QString& texto) const
{
    const QString campo = CampoColumna(ColumnaBusqueda);
    const QString t = QuitaEspacios(texto);
    // An empty box lists the rows whose column is empty: the article's own
    // row among them, so that it can be chosen without attributes.
    const QString condicion =
        t.isEmpty() ? " = " + data::Quote(QString())
                    : " like " + data::Quote(QLatin1Char('%') + t + QLatin1Char('%'));
    return PrefijoFormatoFecha(gTipoBaseDatos) + " select * from articulos_existencias where" +
           " cod_articulo=" + data::Quote(CodigoArticulo) + " and sucursal=" +
           data::Quote(gSucursal) + " and " + campo + condicion + " order by " + campo;
}

void TFrmBuscaAtributos::Filtra()
{
    data::Query& existencias = *DMComun->DataExistencias;
    existencias.SetSort(QString());
    UsaConexion0(existencias);
    QString error;
    if (!DMComun->AbreConsulta(false, false, existencias, SentenciaFiltro(edtBuscar->text()),
                               error))
        MuestraAviso(false, false, error);
}

void TFrmBuscaAtributos::CambiaColumnaBusqueda()
{
    if (ColumnaBusqueda > kUltimaBusqueda)
        ColumnaBusqueda = 0;
    else if (ColumnaBusqueda < 0)
        ColumnaBusqueda = kUltimaBusqueda;
    data::Query& existencias = *DMComun->DataExistencias;
    if (existencias.Active() && !existencias.SetSort(CampoColumna(ColumnaBusqueda) + Direccion))
        MuestraAviso(false, false, existencias.LastError());
    const QString titulo = ColumnaBusqueda == kAtributo1   ? TituloAtributo1
                           : ColumnaBusqueda == kAtributo2 ? TituloAtributo2
                                                           : QStringLiteral("cod_barras");
    lblBuscar->setText("Buscar por " + titulo);
    DSExistencias->columnaBusqueda = ColumnaBusqueda;
    DSExistencias->Repinta();
}

void TFrmBuscaAtributos::TituloClick(int columna)
{
    Direccion = Direccion == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    ColumnaBusqueda = columna > kUltimaBusqueda ? 0 : columna;
    CambiaColumnaBusqueda();
}

void TFrmBuscaAtributos::AbreScanner()
{
    AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScanner_);
}

void TFrmBuscaAtributos::CierraScanner()
{
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScanner_);
}

void TFrmBuscaAtributos::RecibeScanner(const QByteArray& datos)
{
    if (ComPortAnyPlaceIBM)
        ComPortAnyPlaceIBM->readAll();   // what is beyond the 80 bytes is dropped
    if (edtBuscar->hasFocus())
        edtBuscar->setText(QuitaEspacios(QString::fromLatin1(datos)));
}

void TFrmBuscaAtributos::VerPrecios()
{
    const data::Query& articulos = *DMComun->DataArticulos;
    CierraScanner();
    MuestraPreciosVariables(articulos.FieldByName("cod_articulo").AsString(),
                            articulos.FieldByName("descripcion_larga").AsString(), -1, -1,
                            QString(), -1);
    AbreScanner();
}

void TFrmBuscaAtributos::VerExistencias()
{
    const data::Query& articulos = *DMComun->DataArticulos;
    const data::Query& existencias = *DMComun->DataExistencias;
    CierraScanner();
    MuestraExistencias(articulos.FieldByName("cod_articulo").AsString(),
                       existencias.FieldByName("cod_atributo1").AsString(),
                       existencias.FieldByName("cod_atributo2").AsString(),
                       articulos.FieldByName("descripcion_larga").AsString(),
                       articulos.FieldByName("cod_subcate1").AsString(),
                       articulos.FieldByName("cod_subcate2").AsString());
    AbreScanner();
}

void TFrmBuscaAtributos::accept()
{
    const data::Query& existencias = *DMComun->DataExistencias;
    if (!existencias.Active())
        return;   // nothing to read: refused without a word
    // Articles kept by attribute 2 alone are chosen by it.
    const bool soloAtributo2 = GridAtributos->isColumnHidden(kAtributo1) &&
                               !GridAtributos->isColumnHidden(kAtributo2);
    const QString valor = QuitaEspacios(
        existencias.FieldByName(soloAtributo2 ? "cod_atributo2" : "cod_atributo1").AsString());
    {
        // Writing the choice into the box must not filter the list again:
        // that would move the current row off the variant chosen.
        const QSignalBlocker sinFiltro(edtBuscar);
        edtBuscar->setText(valor);
    }
    if (valor.isEmpty()) {
        RechazaBusqueda(edtBuscar, "Atributo " + edtBuscar->text() + " no existente");
        return;
    }
    QDialog::accept();
}

void TFrmBuscaAtributos::reject()
{
    if (!RegresaABusqueda(edtBuscar, {GridAtributos}))
        QDialog::reject();
}

void TFrmBuscaAtributos::done(int resultado)
{
    CierraScanner();
    QDialog::done(resultado);
}

bool TFrmBuscaAtributos::eventFilter(QObject* watched, QEvent* event)
{
    if (RuedaComoFlechas(*this, event))
        return true;
    const QEvent::Type tipo = event->type();
    if (tipo == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        auto* k = static_cast<QKeyEvent*>(event);
        if ((w == this || isAncestorOf(w)) && k->modifiers() == Qt::NoModifier) {
            if (k->key() == Qt::Key_F3) {
                VerPrecios();
                return true;
            }
            if (k->key() == Qt::Key_F8) {   // also while its button is disabled
                VerExistencias();
                return true;
            }
        }
    }
    if (watched == edtBuscar) {
        if (tipo == QEvent::FocusIn)
            StatusBar1->showMessage(QString::fromUtf8(kAyudaCajaBusqueda));
        else if (tipo == QEvent::FocusOut)
            StatusBar1->clearMessage();
        else if (tipo == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            const bool atras = k->modifiers() & Qt::ShiftModifier;
            switch (k->key()) {
            case Qt::Key_Down:
                // Into the grid without moving its row.
                atras ? focusPreviousChild() : focusNextChild();
                return true;
            case Qt::Key_F2:
                ColumnaBusqueda += atras ? -1 : 1;
                CambiaColumnaBusqueda();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            default:
                break;   // Enter falls to the default button
            }
        }
    } else if (watched == GridAtributos) {
        if (EventoRejillaBusqueda(*this, event, StatusBar1, edtBuscar))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool BuscaAtributos(const QString& codigo, const QString& descripcion,
                    const QString& definicion1, const QString& definicion2, QString& atributo1,
                    QString& atributo2)
{
    if (!gUsaAtributos || !DMComun)
        return false;
    const bool calculaAntes = gCalculaCamposExistencias;
    gCalculaCamposExistencias = true;
    bool elegido = false;
    {
        TFrmBuscaAtributos forma(ui::Parent());
        forma.CodigoArticulo = codigo;
        forma.Descripcion = descripcion;
        forma.AsignaDefiniciones(definicion1, definicion2);
        forma.setWindowTitle("Seleccione atributos de artículo  " + codigo + "   " + descripcion);
        forma.FormShow();
        elegido = ui::RunModal(forma) == QDialog::Accepted;
        if (elegido) {
            const data::Query& existencias = *DMComun->DataExistencias;
            atributo1 = QuitaEspacios(existencias.FieldByName("cod_atributo1").AsString());
            atributo2 = QuitaEspacios(existencias.FieldByName("cod_atributo2").AsString());
        }
    }
    // The shared dataset is left in the order of its statement.
    DMComun->DataExistencias->SetSort(QString());
    gCalculaCamposExistencias = calculaAntes;
    return elegido;
}
