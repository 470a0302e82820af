#include "backoffice/articles/CvnImprimeCodigoBarras.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QHash>
#include <QSet>
#include <cmath>

#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnGeneraEtiquetas.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/printing/DBarQrp.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/TPString.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/files/Encoding.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Barcode.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kGrafico = QStringLiteral("GRAFICO");
enum Columna { cCodigo, cCopias, cBarras, cDescripcion, cPrecio, cNeto };

QString S(const data::DataSet& d, const char* c) { return d.FieldByName(QLatin1String(c)).AsString(); }
double F(const data::DataSet& d, const char* c) { return d.FieldByName(QLatin1String(c)).AsFloat(); }

// The article picture as the label report shows it: code + ".bmp", else
// ".jpg", only when the file lies inside the pictures folder.
QImage ImagenArticulo(const QString& codigo)
{
    const QString carpeta = QFileInfo(gDirectorioImagenes).canonicalFilePath();
    if (carpeta.isEmpty() || codigo.trimmed().isEmpty())
        return {};
    QString archivo = gDirectorioImagenes + codigo.trimmed() + ".bmp";
    if (!QFileInfo::exists(archivo))
        archivo = ForzaExtension(archivo, QStringLiteral(".jpg"));
    const QFileInfo info(archivo);
    if (!info.exists() || !info.canonicalFilePath().startsWith(carpeta + QLatin1Char('/')))
        return {};
    return QImage(info.canonicalFilePath());
}

// What a label takes from articulos_maestro.
struct ArticuloEtiqueta {
    QString alterno, corta, larga, eje1, eje2, provedor;
};
// keyed by the code as the server compares it (LlaveComoBase)
using ArticulosEtiqueta = QHash<QString, ArticuloEtiqueta>;

// The articles of every row that has labels, read with a few statements
// (not one per label); false with the server's text in error.
bool LeeArticulosEtiqueta(data::DataSet& d, ArticulosEtiqueta& articulos, QString& error)
{
    articulos.clear();
    QStringList codigos;
    QSet<QString> vistos;
    for (d.First(); !d.Eof(); d.Next()) {
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(S(d, "Codigo").trimmed(), codigo, a1, a2);
        if (d.FieldByName("Copias").AsInteger() <= 0 || codigo.isEmpty())
            continue;
        const QString llave = LlaveComoBase(codigo);
        if (!vistos.contains(llave)) {
            vistos.insert(llave);
            codigos << data::Quote(codigo);
        }
    }
    constexpr int kPorSentencia = 1000;
    for (int i = 0; i < codigos.size(); i += kPorSentencia) {
        data::Query q(DMComun->Conexion0());
        q.SetSQL("SELECT cod_articulo, cod_alterno, descripcion_corta, descripcion_larga, cod_subcate1, cod_subcate2,"
                 " cod_provedor FROM articulos_maestro WHERE cod_articulo IN (" +
                 codigos.mid(i, kPorSentencia).join(QLatin1Char(',')) + ")");
        if (!q.Open()) {
            error = q.LastError();
            return false;
        }
        for (q.First(); !q.Eof(); q.Next())
            articulos.insert(LlaveComoBase(S(q, "cod_articulo")),
                             {S(q, "cod_alterno"), S(q, "descripcion_corta"), S(q, "descripcion_larga"),
                              S(q, "cod_subcate1").trimmed(), S(q, "cod_subcate2").trimmed(), S(q, "cod_provedor")});
    }
    return true;
}

// A row with labels and an article part: its article; a missing article
// leaves its message in error (the print stops).
const ArticuloEtiqueta* RenglonAImprimir(const data::DataSet& d, const ArticulosEtiqueta& articulos, QString& codigo,
                                         QString& a1, QString& a2, QString& error)
{
    DMComun->SeparaLlaveArticulo(S(d, "Codigo").trimmed(), codigo, a1, a2);
    if (d.FieldByName("Copias").AsInteger() <= 0 || codigo.isEmpty())
        return nullptr;
    const auto i = articulos.constFind(LlaveComoBase(codigo));
    if (i != articulos.constEnd())
        return &*i;
    error = QString::fromUtf8("Codigo de artículo ") + codigo + " no existente";
    return nullptr;
}

} // namespace

TfrmImprimeCodigoBarras::TfrmImprimeCodigoBarras(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmImprimeCodigoBarras");
    setWindowTitle(QString::fromUtf8("Impresión de etiquetas"));
    auto* l = new QVBoxLayout(this);
    auto* formato = new QHBoxLayout;
    formato->addWidget(new QLabel(QString::fromUtf8("Formato de impresión a utilizar")));
    cmbFormatoImpresion = new QComboBox;
    cmbFormatoImpresion->setObjectName("cmbFormatoImpresion");
    formato->addWidget(cmbFormatoImpresion, 1);
    l->addLayout(formato);
    pagEtiquetas = new QTabWidget;
    pagEtiquetas->setObjectName("pagEtiquetas");
    auto* captura = new QWidget;
    captura->setObjectName("tabCaptura");
    auto* lc = new QVBoxLayout(captura);
    dbgArticulos = new QTableView;
    dbgArticulos->setObjectName("dbgArticulos");
    lc->addWidget(dbgArticulos);
    pagEtiquetas->addTab(captura, QStringLiteral("Captura"));
    l->addWidget(pagEtiquetas, 1);
    auto* botones = new QHBoxLayout;
    const auto boton = [&](QPushButton*& b, const char* nombre, const char* texto, auto accion) {
        b = BotonComando(botones, nombre, QString::fromUtf8(texto), this, accion);
        b->setAutoDefault(false);
    };
    boton(btnLocaliza, "btnLocaliza", "F1 Localiza", [this] { Localiza(); });
    boton(btnBuscar, "btnBuscar", "F2 Buscar", [this] { Busca(); });
    boton(btnBorraEtiquetas, "btnBorraEtiquetas", "F4 Borra Etqs.", [this] { BorraEtiquetas(); });
    boton(btnImportar, "btnImportar", "F7 Importar", [this] { Importa(); });
    boton(btnImprimir, "btnImprimir", "F8 Imprimir", [this] { Imprime(); });
    boton(btnSalir, "btnSalir", "Esc Salir", [this] { reject(); });
    l->addLayout(botones);

    DataEtiquetas = std::make_unique<data::DataSet>();
    DataEtiquetas->SetName(QStringLiteral("DataEtiquetas"));
    DataEtiquetas->AddField("Codigo", data::FieldType::String, 20);
    DataEtiquetas->AddField("CodBarras", data::FieldType::String, 20);
    DataEtiquetas->AddField("Descripcion", data::FieldType::String, 60);
    DataEtiquetas->AddField("Copias", data::FieldType::Integer);
    DataEtiquetas->AddField("Precio", data::FieldType::Float);
    DataEtiquetas->AddField("CodigoPrevio", data::FieldType::String, 20);
    DataEtiquetas->AddField("PrecioNeto", data::FieldType::Float);
    DataEtiquetas->AddField("PtjeDesc1", data::FieldType::Float);
    DataEtiquetas->AddField("PtjeDesc2", data::FieldType::Float);
    DataEtiquetas->CreateDataSet();
    DataEtiquetas->OnNewRecord = [](data::DataSet& d) { d.FieldByName("Copias").SetAsInteger(1); };
    // a negative count prints nothing
    DataEtiquetas->BeforePost = [](data::DataSet& d) {
        if (d.FieldByName("Copias").AsInteger() < 0)
            d.FieldByName("Copias").SetAsInteger(0);
    };
    DSEtiquetas = new data::DataSetModel(DataEtiquetas.get(), this);
    DSEtiquetas->SetColumns({{"Codigo", QString::fromUtf8("Código"), 20, {}, false},
                             {"Copias", "No.Etiquetas", 13, "#,##0", false},
                             {"CodBarras", QString::fromUtf8("Código Barras"), 16, {}, true},
                             {"Descripcion", QString::fromUtf8("Descripción"), 40, {}, true},
                             {"Precio", "Precio", 10, "#,##0.00", true},
                             {"PrecioNeto", "Precio Neto", 12, "#,##0.00", true}});
    DSEtiquetas->SetReadOnly(false);
    DSEtiquetas->AttachView(dbgArticulos);
    dbgArticulos->installEventFilter(this);
    dbgArticulos->viewport()->installEventFilter(this);
    // a changed code is checked at once
    connect(DSEtiquetas, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
        if (validando_ || a.column() > cCodigo || b.column() < cCodigo || DataEtiquetas->IsEmpty())
            return;
        // a typed code is checked once the edit that changed it is over; a
        // Tab out of the cell's editor has moved on by then: a line that
        // fails its check takes the cursor back
        if (S(*DataEtiquetas, "Codigo").trimmed() != S(*DataEtiquetas, "CodigoPrevio").trimmed())
            QTimer::singleShot(0, this, [this, fila = a.row()] {
                if (!ValidaRenglon() && DataEtiquetas->CurrentRow() == fila)
                    dbgArticulos->setCurrentIndex(DSEtiquetas->index(fila, cCodigo));
            });
    });
    // a title click sorts by its field, descending first
    dbgArticulos->horizontalHeader()->setSectionsClickable(true);
    connect(dbgArticulos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        // estado: proceso: a table of texts, never written
        static const char* campos[] = {"Codigo", "Copias", "CodBarras", "Descripcion", "Precio", "PrecioNeto"};
        const bool desc = property("ordenAsc").toBool();
        setProperty("ordenAsc", !desc);
        DataEtiquetas->SetSort(QString::fromLatin1(campos[columna]) + (desc ? " ASC" : " DESC"));
    });
    setProperty("ordenAsc", true);

    DatosQuickReport = std::make_unique<data::DataSet>();
    DatosQuickReport->AddField("Codigo", data::FieldType::String, 20);
    DatosQuickReport->AddField("CodBarras", data::FieldType::String, 20);
    DatosQuickReport->AddField("Descripcion", data::FieldType::String, 60);
    DatosQuickReport->AddField("Precio", data::FieldType::Float);
    DatosQuickReport->CreateDataSet();

    LlenaFormatos();
    resize(900, 560);
    if (const QScreen* s = screen())
        move(x(), s->availableGeometry().top());
}

TfrmImprimeCodigoBarras::~TfrmImprimeCodigoBarras()
{
    // the grid outlives this part of the window: no more events for it
    dbgArticulos->removeEventFilter(this);
    dbgArticulos->viewport()->removeEventFilter(this);
    dbgArticulos->setModel(nullptr);
    delete DSEtiquetas;
    DSEtiquetas = nullptr;
}

void TfrmImprimeCodigoBarras::LlenaFormatos()
{
    cmbFormatoImpresion->clear();
    QStringList nombres;
    const QDir dir(gDirectorioScripts.isEmpty() ? gDirectorioTrabajo : gDirectorioScripts);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files))
        if (f.suffix().compare(QLatin1String("cfg"), Qt::CaseInsensitive) == 0)
            nombres << f.fileName();
    // a stable order the user can find a format in; the report last
    std::sort(nombres.begin(), nombres.end(),
              // mayúsculas: orden de nombres de archivo
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // shown in upper case; the file keeps its own name on a case-sensitive disk
    for (const QString& n : nombres)
        cmbFormatoImpresion->addItem(n.toUpper(), n);   // mayúsculas: nombre de archivo
    cmbFormatoImpresion->addItem(kGrafico);
    cmbFormatoImpresion->setCurrentIndex(0);
}

bool TfrmImprimeCodigoBarras::CargaArticulosEtiquetas(int idPedido, const QString& estatusPedido,
                                                       const QDateTime& fechaCambio, const QString& articulo)
{
    const QString columnas = QStringLiteral(
        " ae.cod_articulo, ae.cod_atributo1, ae.cod_atributo2,ae.cod_barras,ae.precio_venta, am.descripcion_larga,"
        " ae.cod_promocion, ae.cod_promocion_fija");
    QString sql;
    if (!articulo.trimmed().isEmpty()) {
        sql = "SELECT ae.existencia, ae.cod_articulo, ae.cod_atributo1,ae.cod_atributo2,ae.cod_barras,ae.precio_venta, "
              "am.descripcion_larga, ae.cod_promocion, ae.cod_promocion_fija FROM articulos_existencias as ae INNER JOIN articulos_maestro as am ON "
              "ae.cod_articulo = am.cod_articulo WHERE ae.cod_articulo = " +
              data::Quote(articulo) + " AND ae.sucursal=" + data::Quote(gSucursal) +
              " ORDER BY ae.cod_articulo, ae.cod_atributo1, ae.cod_atributo2";
    } else if (idPedido > 0) {
        sql = QStringLiteral("SELECT ") +
              (estatusPedido == QLatin1String("A") ? " pd.cantidad_pedida as cantidad,"
                                                   : " pd.cantidad_recibe_surte as cantidad,") +
              columnas +
              " FROM pedidos_detalle AS pd INNER JOIN articulos_maestro AS am ON pd.codigo_articulo = "
              "am.cod_articulo INNER JOIN articulos_existencias AS ae ON pd.codigo_articulo = ae.cod_articulo "
              "AND pd.cod_atributo1 = ae.cod_atributo1 AND pd.cod_atributo2 = ae.cod_atributo2 AND "
              "pd.sucursal=ae.sucursal WHERE pd.id_pedido= " +
              QString::number(idPedido) + " AND pd.sucursal=" + data::Quote(gSucursal);
    } else if (fechaCambio.isValid()) {
        sql = data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()) + "SELECT 1 as cantidad," + columnas +
              " FROM cambios_costos_detalle AS cd INNER JOIN articulos_maestro AS am ON cd.cod_articulo = "
              "am.cod_articulo INNER JOIN articulos_existencias AS ae ON cd.cod_articulo = ae.cod_articulo AND "
              "cd.cod_atributo1 = ae.cod_atributo1 AND cd.cod_atributo2 = ae.cod_atributo2 AND "
              "cd.sucursal=ae.sucursal WHERE cd.fecha_cambio= " +
              data::Quote(fechaCambio.toString("yyyy/MM/dd hh:mm")) + " AND cd.sucursal=" + data::Quote(gSucursal);
    }
    data::Query q(DMComun->Conexion0());
    QString error;
    if (sql.isEmpty() || !DMComun->AbreConsulta(true, true, q, sql, error) || q.IsEmpty()) {
        MuestraAviso(false, false, QString::fromUtf8("No hay artículos para imprimir etiquetas"));
        return false;
    }
    const char* cantidad = articulo.trimmed().isEmpty() ? "cantidad" : "existencia";
    data::DataSet& d = *DataEtiquetas;
    d.DisableControls();
    validando_ = true;
    d.EmptyDataSet();
    for (q.First(); !q.Eof(); q.Next()) {
        QString llave;
        DMComun->UneLlaveArticulo(S(q, "cod_articulo").trimmed(), S(q, "cod_atributo1").trimmed(),
                                  S(q, "cod_atributo2").trimmed(), llave);
        d.Append();
        d.FieldByName("Codigo").SetAsString(llave);
        d.FieldByName("CodigoPrevio").SetAsString(llave);
        d.FieldByName("CodBarras").SetAsString(S(q, "cod_barras").trimmed());
        d.FieldByName("Descripcion").SetAsString(S(q, "descripcion_larga").trimmed());
        d.FieldByName("Precio").SetAsFloat(F(q, "precio_venta"));
        d.FieldByName("Copias").SetAsInteger(int(std::trunc(F(q, cantidad))));
        // the joined stock row is the row of the key: its own price and
        // promotions give the net price (a look-up of the key could end on
        // another article whose barcode reads like it)
        PrecioNeto(q);
        d.Post();
    }
    validando_ = false;
    d.EnableControls();
    d.First();
    dbgArticulos->setCurrentIndex(DSEtiquetas->index(0, cCodigo));
    // the grid's keys (F8 prints) work as soon as the window shows
    dbgArticulos->setFocus();
    return true;
}

void TfrmImprimeCodigoBarras::PrecioNeto(const data::DataSet& e)
{
    data::DataSet& d = *DataEtiquetas;
    const QString articulo = S(e, "cod_articulo").trimmed();
    const QString a1 = S(e, "cod_atributo1").trimmed(), a2 = S(e, "cod_atributo2").trimmed();
    double precio = F(e, "precio_venta");
    if (precio == 0 && (DMComun->BuscaPreciosVariables(articulo, a1, a2, gSucursal, -1, -1, QString(), 1) ||
                        DMComun->BuscaPreciosVariables(articulo, a1, a2, QString(), -1, -1, QString(), 1)))
        precio = F(*DMComun->DataPreciosVariables, "precio_venta");
    const QString promocion = S(e, "cod_promocion").trimmed(), fija = S(e, "cod_promocion_fija").trimmed();
    QString aplicada, regalo;
    double p1 = 0, p2 = 0, importe = 0;
    int gratis = 0, piezas = 0;
    bool aplica = DMComun->EvaluaPromocion(promocion, gSucursal, articulo, 1, precio, false, aplicada, regalo, p1, p2,
                                           importe, gratis, piezas);
    if (!aplica && !fija.isEmpty() && fija != promocion) {
        p1 = p2 = importe = 0;
        aplica = DMComun->EvaluaPromocion(fija, gSucursal, articulo, 1, precio, false, aplicada, regalo, p1, p2,
                                          importe, gratis, piezas);
    }
    if (!aplica)
        p1 = p2 = importe = 0;
    d.FieldByName("PrecioNeto").SetAsFloat(((1 - p1 / 100) * precio - importe) * (1 - p2 / 100));
    d.FieldByName("PtjeDesc1").SetAsFloat(p1);
    d.FieldByName("PtjeDesc2").SetAsFloat(p2);
}

// Checks the current row's code; true when it names an article.
bool TfrmImprimeCodigoBarras::ValidaActual(bool validaAtributos)
{
    data::DataSet& d = *DataEtiquetas;
    QString codigo = S(d, "Codigo").trimmed();
    double peso = d.FieldByName("Copias").AsInteger();
    bool bascula = false;
    LeeCodigoBascula(true, peso, codigo, bascula);
    double existencia = 0;
    QString promocion, fija, mensaje;
    const bool ok = ValidaArticulo(validaAtributos, existencia, codigo, promocion, fija, mensaje);
    if (d.State() == data::DataSetState::Browse)
        d.Edit();
    if (ok) {
        const data::DataSet& e = *DMComun->DataExistencias;
        d.FieldByName("Copias").SetAsInteger(int(std::trunc(peso)));
        d.FieldByName("Codigo").SetAsString(codigo);
        d.FieldByName("CodigoPrevio").SetAsString(codigo);
        d.FieldByName("CodBarras").SetAsString(S(e, "cod_barras").trimmed());
        d.FieldByName("Precio").SetAsFloat(F(e, "precio_venta"));
        d.FieldByName("Descripcion").SetAsString(S(*DMComun->DataArticulos, "descripcion_larga").trimmed());
        PrecioNeto(e);
    } else {
        d.FieldByName("Copias").SetAsInteger(0);
        d.FieldByName("Codigo").SetAsString(S(d, "CodigoPrevio"));
        d.FieldByName("Precio").SetAsFloat(0);
        d.FieldByName("PrecioNeto").SetAsFloat(0);
    }
    d.Post();
    if (!mensaje.isEmpty() && !ok)
        MuestraAviso(false, false, mensaje);
    return ok;
}

bool TfrmImprimeCodigoBarras::ValidaRenglon()
{
    data::DataSet& d = *DataEtiquetas;
    if (d.IsEmpty())
        return true;
    if (d.State() != data::DataSetState::Browse)
        d.Post();
    const QString codigo = S(d, "Codigo").trimmed();
    if (codigo.isEmpty() || codigo == S(d, "CodigoPrevio").trimmed())
        return true;
    validando_ = true;
    const bool ok = ValidaActual(true);
    validando_ = false;
    return ok;
}

void TfrmImprimeCodigoBarras::AgregaRenglon(const QString& codigo, int copias)
{
    data::DataSet& d = *DataEtiquetas;
    validando_ = true;
    d.Append();
    d.FieldByName("Codigo").SetAsString(codigo);
    d.FieldByName("Copias").SetAsInteger(copias);
    d.Post();
    validando_ = false;
}

void TfrmImprimeCodigoBarras::Localiza()
{
    QString codigo, nombre;
    if (!PideLocalizaArticulo(codigo, nombre))
        return;
    data::DataSet& d = *DataEtiquetas;
    QString mensaje;
    if (!codigo.isEmpty() && !d.Locate("Codigo", codigo, {false, true}))
        mensaje = "Codigo " + codigo + " no existente en este pedido";
    if (!nombre.isEmpty() && !d.Locate("Descripcion", nombre, {false, true}))
        mensaje = nombre + " no existente en este pedido";
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

void TfrmImprimeCodigoBarras::Busca()
{
    data::DataSet& d = *DataEtiquetas;
    QString codigo = d.IsEmpty() ? QString() : S(d, "Codigo");
    const bool ok = BuscaArticulo(true, codigo);
    data::DataSet& marcados = *DMComun->DataBuscaArticulos;
    if (marcados.Active() && marcados.RecordCount() > 0) {
        bool primero = true;
        for (marcados.First(); !marcados.Eof(); marcados.Next()) {
            validando_ = true;
            if (primero && !d.IsEmpty())
                d.Edit();
            else
                d.Append();
            primero = false;
            d.FieldByName("Codigo").SetAsString(S(marcados, "CodArticulo").trimmed());
            d.FieldByName("Copias").SetAsInteger(1);
            d.FieldByName("CodigoPrevio").SetAsString(QString());
            d.Post();
            if (!ValidaActual(true))
                d.Delete();
            validando_ = false;
        }
    } else if (ok && !codigo.isEmpty()) {
        validando_ = true;
        if (d.IsEmpty())
            d.Append();
        else
            d.Edit();
        d.FieldByName("Codigo").SetAsString(codigo);
        d.Post();
        validando_ = false;
    }
    // then as Enter in the grid, by the key or the button: the line checked,
    // on to its labels
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    TeclaRejilla(&enter);
}

void TfrmImprimeCodigoBarras::BorraEtiquetas()
{
    data::DataSet& d = *DataEtiquetas;
    validando_ = true;
    for (d.First(); !d.Eof(); d.Next()) {
        d.Edit();
        d.FieldByName("Copias").SetAsInteger(0);
        d.Post();
    }
    validando_ = false;
    d.First();
}

void TfrmImprimeCodigoBarras::Importa()
{
    QFileDialog dialogo(this, QStringLiteral("Archivo a importar"));
    dialogo.setObjectName("OpenDialog1");
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDirectory(gDirectorioTrabajo);
    if (ui::RunModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    ImportaArchivo(dialogo.selectedFiles().first());
}

void TfrmImprimeCodigoBarras::ImportaArchivo(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MuestraAviso(false, false, "No se puede abrir el archivo " + archivo);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (!f.atEnd()) {
        const QString linea = files::FromWindows1252(f.readLine()).trimmed();
        const int coma = int(linea.indexOf(QLatin1Char(',')));
        if (coma < 0)
            continue;
        QString codigo = linea.mid(coma + 1);
        codigo = codigo.left(codigo.indexOf(QLatin1Char(',')) < 0 ? codigo.size() : codigo.indexOf(QLatin1Char(',')))
                     .trimmed();
        if (codigo.isEmpty())
            continue;
        bool entero = false;
        const int copias = linea.left(coma).trimmed().toInt(&entero);
        AgregaRenglon(codigo, entero ? copias : 1);
        validando_ = true;
        ValidaActual(true);
        validando_ = false;
    }
    QApplication::restoreOverrideCursor();
}

void TfrmImprimeCodigoBarras::Imprime()
{
    data::DataSet& d = *DataEtiquetas;
    if (d.State() != data::DataSetState::Browse)
        d.Post();
    const QString caja = QString::number(gCaja);
    if (!DMComun->LocalizaCaja(gCaja, QString()) ||
        S(*DMComun->DataCajas, "id_impresora_etiquetas").trimmed().isEmpty()) {
        MuestraAviso(false, false, "La impresora de etiquetas de la caja " + caja + " no esta configurada");
        return;
    }
    const QString id = S(*DMComun->DataCajas, "id_impresora_etiquetas").trimmed();
    if (!CargaImpresora(id)) {
        MuestraAviso(false, false, "Impresora de etiquetas " + id + " no existente");
        return;
    }
    if (cmbFormatoImpresion->currentText() == kGrafico)
        ImprimeGrafico();
    else
        ImprimeTexto(cmbFormatoImpresion->currentData().toString());
    d.First();
}

bool TfrmImprimeCodigoBarras::ImprimeTexto(const QString& formato)
{
    const QString archivoFormato = (gDirectorioScripts.isEmpty() ? gDirectorioTrabajo : gDirectorioScripts) + formato;
    if (!QFileInfo::exists(archivoFormato)) {
        MuestraAviso(false, false, "No existe archivo de formato de impresion de etiquetas \r\n" + archivoFormato);
        return false;
    }
    QStringList lineas;
    QString error;
    if (!LeeFormatoEtiqueta(archivoFormato, lineas, error)) {
        MuestraAviso(false, false, error);
        return false;
    }
    const QString caja = QString::number(gCaja);
    const QString archivo = gDirectorioTrabajo + "Etiqueta_Caja" + caja + ".txt";
    QFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MuestraAviso(false, false, "No se puede crear el archivo " + archivo);
        return false;
    }
    data::DataSet& d = *DataEtiquetas;
    int escritas = 0;
    ArticulosEtiqueta articulos;
    LeeArticulosEtiqueta(d, articulos, error);
    // each attribute's description read once
    QHash<QString, QString> categorias;
    const auto categoria = [&categorias](const QString& definicion, const QString& atributo) {
        if (definicion.isEmpty() || atributo.isEmpty())
            return QString();
        const QString llave = definicion + QLatin1Char('\x1f') + atributo;
        if (!categorias.contains(llave)) {
            QString mensaje;
            categorias.insert(llave, DMComun->LocalizaCategoria(definicion, atributo, mensaje)
                                         ? S(*DMComun->DataCategorias, "descripcion").trimmed()
                                         : QString());
        }
        return categorias.value(llave);
    };
    for (d.First(); !d.Eof() && error.isEmpty(); d.Next()) {
        QString codigo, a1, a2;
        const ArticuloEtiqueta* art = RenglonAImprimir(d, articulos, codigo, a1, a2, error);
        if (!art)
            continue;
        TValoresEtiqueta v;
        v.copias = d.FieldByName("Copias").AsInteger();
        v.llave = S(d, "Codigo");
        v.precio = F(d, "Precio");
        v.precioNeto = F(d, "PrecioNeto");
        v.descuento1 = F(d, "PtjeDesc1");
        v.descuento2 = F(d, "PtjeDesc2");
        v.codigoBarras = S(d, "CodBarras");
        v.codigoAlterno = art->alterno;
        v.descripcionCorta = art->corta;
        v.descripcionLarga = art->larga;
        v.atributo1 = categoria(art->eje1, a1);
        v.atributo2 = categoria(art->eje2, a2);
        v.movimiento = QStringLiteral("1");
        ObtienePalabra(art->provedor, QStringLiteral(" "), 1, v.provedor);
        GeneraEtiqueta(v, lineas, salida);
        ++escritas;
    }
    salida.close();
    if (escritas == 0 && error.isEmpty())
        MuestraAviso(false, false, QStringLiteral("No hubo etiquetas a imprimir"));
    else if (!error.isEmpty())
        MuestraAviso(false, false, error);
    if (escritas == 0)
        return false;
    const QString modo = gImpresora.tipo_impresora.trimmed().isEmpty() ? QStringLiteral("M") : gImpresora.tipo_impresora;
    // the format speaks the label printer's own language: its bytes go as they are
    return ImprimeArchivoTexto(archivo, gImpresora.nombre, modo, S(*DMComun->DataCajas, "impresora_etiquetas"),
                               "Etiquetas Caja " + caja, QString(), gImpresora.vista_previa, false, 1, 0, 0, 0,
                               nullptr, false);
}

namespace {
// The graphic label's barcode, beside the description.
report::Item CodigoDeBarrasEtiqueta()
{
    TQRDozaBarcode barras;
    barras.SetStyle(bsCode39);
    barras.SetOptions(boShowText);
    barras.SetAlignment(taLeftJustify);
    barras.SetBarWidthMM(0.2);
    barras.DataField = QStringLiteral("CodBarras");
    return barras.Elemento(42.3, 11.9, 57.2, 17.7);
}
} // namespace

report::Document TfrmImprimeCodigoBarras::DocumentoGrafico()
{
    report::Report r;
    r.title = QString::fromUtf8("Etiquetas");
    r.page.paperWidth = report::Millimetres(110);
    r.page.paperHeight = report::Millimetres(230);
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = report::Millimetres(5);
    r.pageFooterOnLastPage = false;
    report::Band& banda = r.AddBand(report::BandKind::Detail, report::Millimetres(30.2), "Etiqueta");
    const auto caja = [](report::ItemKind tipo, const char* nombre, double x, double y, double w, double h) {
        report::Item i;
        i.kind = tipo;
        i.name = QString::fromLatin1(nombre);
        i.left = report::Millimetres(x);
        i.top = report::Millimetres(y);
        i.width = report::Millimetres(w);
        i.height = report::Millimetres(h);
        return i;
    };
    banda.Add(caja(report::ItemKind::Image, "imgArticulo", 1.1, 1.3, 39.7, 28.0));
    report::Item descripcion = caja(report::ItemKind::Memo, "Descripcion", 42.3, 1.3, 56.6, 5.8);
    descripcion.field = QStringLiteral("Descripcion");
    descripcion.font = {QStringLiteral("Arial"), 8, true};
    banda.Add(descripcion);
    report::Item codigo = caja(report::ItemKind::Field, "Codigo", 42.3, 7.4, 10.6, 4.2);
    codigo.field = QStringLiteral("Codigo");
    codigo.font = {QStringLiteral("Arial"), 8, true};
    banda.Add(codigo);
    report::Item precio = caja(report::ItemKind::Field, "Precio", 86.8, 7.4, 11.1, 4.5);
    precio.field = QStringLiteral("Precio");
    precio.mask = QStringLiteral("$ #,##0.00");
    precio.font = {QStringLiteral("Arial"), 10, true};
    banda.Add(precio);
    banda.Add(CodigoDeBarrasEtiqueta());
    banda.beforePrint = [](report::PrintContext& c) {
        QString articulo, a1, a2;
        DMComun->SeparaLlaveArticulo(c.Value(QStringLiteral("Codigo")).toString().trimmed(), articulo, a1, a2);
        if (report::Item* imagen = c.Item(QStringLiteral("imgArticulo")))
            imagen->image = ImagenArticulo(articulo);
    };
    report::DataSetSource fuente(*DatosQuickReport);
    return r.Run(fuente);
}

double TfrmImprimeCodigoBarras::ResolucionImpresora(const QString& impresora) const
{
    QPrinter printer(QPrinter::HighResolution);
    if (!impresora.isEmpty())
        printer.setPrinterName(impresora);
    return printer.resolution();
}

void TfrmImprimeCodigoBarras::ImprimeGrafico()
{
    data::DataSet& d = *DataEtiquetas;
    data::DataSet& q = *DatosQuickReport;
    q.EmptyDataSet();
    QString error;
    ArticulosEtiqueta articulos;
    LeeArticulosEtiqueta(d, articulos, error);
    for (d.First(); !d.Eof() && error.isEmpty(); d.Next()) {
        QString codigo, a1, a2;
        if (!RenglonAImprimir(d, articulos, codigo, a1, a2, error))
            continue;
        for (int i = 0; i < d.FieldByName("Copias").AsInteger(); ++i) {
            q.Append();
            q.FieldByName("Codigo").SetAsString(S(d, "Codigo"));
            q.FieldByName("CodBarras").SetAsString(S(d, "CodBarras"));
            q.FieldByName("Descripcion").SetAsString(S(d, "Descripcion"));
            q.FieldByName("Precio").SetAsFloat(F(d, "Precio"));
            q.Post();
        }
    }
    // a barcode too long for its label even at the narrowest module a
    // scanner reads would be printed cut or unreadable: the whole print is
    // refused before a page goes out
    const QString impresora = report::ResolvePrinter(S(*DMComun->DataCajas, "impresora_etiquetas").trimmed());
    const double dpi = ResolucionImpresora(impresora);
    const report::Item barras = CodigoDeBarrasEtiqueta();
    QSet<QString> vistos;
    for (q.First(); !q.Eof() && error.isEmpty(); q.Next()) {
        const QString codigo = S(q, "CodBarras").trimmed();
        if (vistos.contains(S(q, "CodBarras")))
            continue;
        vistos.insert(S(q, "CodBarras"));
        const auto simbolo = barras.encode(S(q, "CodBarras"));
        if (simbolo && !report::BarcodeFits(*simbolo, QSizeF(barras.width, barras.height), dpi))
            error = QString::fromUtf8("El código de barras ") + codigo + QString::fromUtf8(" del artículo ") +
                    S(q, "Codigo").trimmed() + " no cabe en la etiqueta";
    }
    if (!error.isEmpty()) {
        MuestraAviso(false, false, error);
        return;
    }
    if (q.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No hubo etiquetas a imprimir"));
        return;
    }
    const report::Document documento = DocumentoGrafico();
    if (gImpresora.vista_previa) {
        report::Preview(documento, impresora, this);
        return;
    }
    if (!report::Print(documento, impresora, error))
        MuestraAviso(false, false, error);
}

namespace {
// The keys of the grid's own handling (TeclaRejilla).
bool TeclaDeRejilla(int tecla)
{
    switch (tecla) {
    case Qt::Key_F4: case Qt::Key_F7: case Qt::Key_F8: case Qt::Key_Delete: case Qt::Key_Return:
    case Qt::Key_Enter: case Qt::Key_Down: case Qt::Key_Tab: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_F11: case Qt::Key_F12:
        return true;
    default:
        return false;
    }
}
} // namespace

bool TfrmImprimeCodigoBarras::TeclaRejilla(QKeyEvent* k)
{
    data::DataSet& d = *DataEtiquetas;
    const int columna = dbgArticulos->currentIndex().column();
    switch (k->key()) {
    case Qt::Key_F4:
        BorraEtiquetas();
        return true;
    case Qt::Key_F7:
        Importa();
        return true;
    case Qt::Key_F8:
        Imprime();
        return true;
    case Qt::Key_Delete:
        if (!d.IsEmpty())
            d.Delete();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F11:
    case Qt::Key_F12: {
        if (d.IsEmpty()) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
                AgregaRenglon(QString(), 1);
                dbgArticulos->setCurrentIndex(DSEtiquetas->index(0, cCodigo));
                return true;
            }
            return false;
        }
        // a line that fails its check keeps the cursor
        if (!ValidaRenglon())
            return true;
        const bool sinCodigo = S(d, "Codigo").trimmed().isEmpty();
        if (k->key() == Qt::Key_Down && sinCodigo)
            return true;
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        const int fila = d.CurrentRow();
        if (fila + 1 < d.RecordCount()) {
            dbgArticulos->setCurrentIndex(DSEtiquetas->index(fila + 1, columna));
        } else if (!sinCodigo) {
            if (columna == cCodigo) {
                dbgArticulos->setCurrentIndex(DSEtiquetas->index(fila, cCopias));
            } else {
                AgregaRenglon(QString(), 1);
                dbgArticulos->setCurrentIndex(DSEtiquetas->index(d.RecordCount() - 1, cCodigo));
            }
        }
        return true;
    }
    default:
        return false;
    }
}

bool TfrmImprimeCodigoBarras::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgArticulos && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) {
            keyPressEvent(k);
            return true;
        }
        // A key that left a cell's editor (Enter, Down...) gets here before
        // the editor's text reaches the row, which the cell's delegate does
        // once the event is over: the key is handled after that, on the row
        // as typed.
        QWidget* foco = QApplication::focusWidget();
        if (TeclaDeRejilla(k->key()) && foco && foco != dbgArticulos && dbgArticulos->isAncestorOf(foco)) {
            QTimer::singleShot(0, this, [this, tecla = k->key(), modificadores = k->modifiers()] {
                QKeyEvent diferida(QEvent::KeyPress, tecla, modificadores);
                QApplication::sendEvent(dbgArticulos, &diferida);
            });
            return true;
        }
        if (TeclaRejilla(k))
            return true;
    }
    if (objeto == dbgArticulos->viewport() && evento->type() == QEvent::Wheel) {
        // the wheel moves one row, as Down or Up
        const auto* w = static_cast<QWheelEvent*>(evento);
        QKeyEvent tecla(QEvent::KeyPress, w->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(dbgArticulos, &tecla);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmImprimeCodigoBarras::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F1:
        Localiza();
        return;
    case Qt::Key_F2:
        Busca();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}
