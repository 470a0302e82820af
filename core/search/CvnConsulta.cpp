#include "core/search/CvnConsulta.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/search/CvnCatUtilerias.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TfrmConsulta* frmConsulta = nullptr;

namespace {

const QString kAscendente = QStringLiteral(" ASC ");
const QString kDescendente = QStringLiteral(" DESC ");
const QString kTituloClientes = QStringLiteral("Consulta de Clientes");
const QString kTituloCodigosBarras = QStringLiteral("Consulta Codigos de Barra de Artículos");

bool EsNumerico(data::FieldType tipo)
{
    switch (tipo) {
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
    case data::FieldType::Float:
    case data::FieldType::Currency:
        return true;
    default:
        return false;
    }
}

bool EsFecha(data::FieldType tipo)
{
    return tipo == data::FieldType::Date || tipo == data::FieldType::Time ||
           tipo == data::FieldType::DateTime;
}

bool EsTexto(data::FieldType tipo)
{
    return tipo == data::FieldType::String || tipo == data::FieldType::Memo ||
           tipo == data::FieldType::Unknown;
}

// Characters shown of a column: numbers 9, dates 20, the rest their own
// width plus 3.
int AnchoCaracteres(const data::Field& campo)
{
    if (EsNumerico(campo.DataType()))
        return 9;
    if (EsFecha(campo.DataType()))
        return 20;
    const int propio = campo.Size() > 0 ? campo.Size() : 10;
    return propio + 3;
}

QString PrimeraPalabra(const QString& texto)
{
    return texto.simplified().section(QLatin1Char(' '), 0, 0);
}

} // namespace

// The grid's titles: search colours, and the first column's title bold.
class TModeloConsulta final : public TModeloRejillaBusqueda {
public:
    using TModeloRejillaBusqueda::TModeloRejillaBusqueda;

    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override
    {
        if (orientacion == Qt::Horizontal && rol == Qt::FontRole && seccion == 0) {
            QFont negrita;
            negrita.setBold(true);
            return negrita;
        }
        return TModeloRejillaBusqueda::headerData(seccion, orientacion, rol);
    }
};

TfrmConsulta::TfrmConsulta(QWidget* owner)
    : TFrmBusquedaBase(owner)
{
    setObjectName(QStringLiteral("frmConsulta"));
    setWindowTitle(QStringLiteral("Busqueda"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Direccion = kAscendente;
    UltimaColumna = 1;

    AgregaCajaBusqueda("edtBusca", 255);
    connect(edtBusca, &QLineEdit::textChanged, this, &TfrmConsulta::CambioBusqueda);
    dbgData = AgregaRejilla("dbgData", false);
    AgregaAceptarCancelar("btnAceptar", QStringLiteral("&Aceptar"), "BitBtn2",
                          QStringLiteral("&Cancelar"));
    btnAceptar->setAutoDefault(true);
    btnAceptar->setDefault(true);
    resize(AnchoFormaConsulta(0), 420);
}

TfrmConsulta::~TfrmConsulta()
{
    if (frmConsulta == this)
        frmConsulta = nullptr;
}

int AnchoFormaConsulta(int sumaColumnas)
{
    int ancho = qMax(sumaColumnas, 525);
    if (ancho > 768)
        ancho = 786;
    return ancho + 50;
}

int TfrmConsulta::MuestraConsulta(const QString& titulo, data::Query& consulta, const QString& sql,
                                  const QString& claveInicial, bool avisaVacio, bool ascendente)
{
    mostrando_ = false;
    SQL = sql;
    consulta_ = &consulta;
    LlenaConsulta();
    edtBusca->clear();
    ClaveInicial = claveInicial;
    if (!ascendente)
        Direccion = kDescendente;
    ColumnaBusqueda = 0;
    UltimaColumna = titulo == kTituloClientes ? 2 : 1;
    if (consulta.Active())
        UltimaColumna = qMax(0, qMin(UltimaColumna, consulta.FieldCount() - 1));
    VerificaCodigoBarras = titulo == kTituloCodigosBarras;
    Cancelado = false;
    if (!consulta.Active())
        return 0;   // the open error was shown and logged
    OrdenaPrimeraColumna();
    LocalizaClaveInicial();
    setWindowTitle(titulo);
    setResult(0);
    if (consulta.IsEmpty()) {
        if (avisaVacio)
            ui::Message(QStringLiteral("No existen datos en el catálogo"));
        return 0;
    }
    FormShow();
    mostrando_ = true;
    const int resultado = ui::RunModal(*this);
    mostrando_ = false;
    return resultado == QDialog::Accepted ? 1 : 2;
}

void TfrmConsulta::ClaveSeleccionada(QVariant& valor) const
{
    valor = QVariant();
    if (consulta_ && consulta_->Active() && !consulta_->IsEmpty() && consulta_->FieldCount() > 0)
        valor = consulta_->Fields(0).AsVariant();
}

void TfrmConsulta::LlenaConsulta()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Direccion = kAscendente;
    // the order of an earlier call does not apply to this statement
    consulta_->SetSort(QString());
    consulta_->DisableControls();
    QString error;
    DMComun->AbreConsulta(true, true, *consulta_, SQL, error);
    consulta_->EnableControls();

    delete modelo_;
    modelo_ = new TModeloConsulta(consulta_, this);
    DataSource = modelo_;
    UsaModelo(modelo_);

    const int caracter = dbgData->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int suma = 0;
    if (consulta_->Active()) {
        for (int i = 0; i < consulta_->FieldCount(); ++i) {
            const int ancho = AnchoCaracteres(consulta_->Fields(i)) * caracter + 4;
            dbgData->setColumnWidth(i, ancho);
            suma += ancho;
        }
    }
    resize(AnchoFormaConsulta(suma), height());
    QGuiApplication::restoreOverrideCursor();
}

void TfrmConsulta::OrdenaPrimeraColumna()
{
    if (!consulta_->Active() || consulta_->FieldCount() == 0)
        return;
    if (!consulta_->SetSort(consulta_->Fields(0).FieldName() + Direccion))
        ui::Message(consulta_->LastError());
}

void TfrmConsulta::LocalizaClaveInicial()
{
    consulta_->Last();
    consulta_->Prior();
    consulta_->Last();
    consulta_->First();
    dbgData->viewport()->update();
    if (ClaveInicial.isEmpty() || consulta_->FieldCount() == 0)
        return;
    QString palabra;
    ObtienePalabra(ClaveInicial, QStringLiteral(" "), 1, palabra);
    data::LocateOptions opciones;
    opciones.partialKey = true;
    consulta_->Locate(consulta_->Fields(0).FieldName(), palabra, opciones);
}

void TfrmConsulta::FormShow()
{
    if (modelo_) {
        PintaTitulos(UltimaColumna);
        const int fila = consulta_->CurrentRow();
        if (fila >= 0)
            dbgData->setCurrentIndex(modelo_->index(fila, ColumnaBusqueda));
    }
    edtBusca->setFocus();
}

void TfrmConsulta::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    Direccion = Direccion == kAscendente ? kDescendente : kAscendente;
    if (consulta_ && consulta_->Active() && ColumnaBusqueda < consulta_->FieldCount() &&
        !consulta_->SetSort(consulta_->Fields(ColumnaBusqueda).FieldName() + Direccion))
        ui::Message(consulta_->LastError());
    FormShow();
}

void TfrmConsulta::TituloClick(int columna)
{
    ColumnaBusqueda = columna;
    edtBusca->clear();
    MarcaColumnaBusqueda();
}

void TfrmConsulta::MueveColumnaBusqueda(int paso)
{
    ColumnaBusqueda += paso;
    edtBusca->clear();
    MarcaColumnaBusqueda();
}

int TfrmConsulta::ColumnaOrden() const
{
    if (!consulta_ || consulta_->FieldCount() == 0)
        return 0;
    const QString orden = PrimeraPalabra(consulta_->Sort());
    // mayúsculas: nombre de columna
    return orden.compare(consulta_->Fields(0).FieldName(), Qt::CaseInsensitive) == 0 ? 0 : 1;
}

void TfrmConsulta::CambioBusqueda(const QString& texto)
{
    if (!mostrando_ || !consulta_ || !consulta_->Active() || consulta_->IsEmpty() ||
        texto.isEmpty())
        return;
    const QString campo = PrimeraPalabra(consulta_->Sort());
    const int columna = ColumnaOrden();
    if (campo.isEmpty() || columna >= consulta_->FieldCount())
        return;
    const data::Field& actual = consulta_->Fields(columna);
    const bool yaEsta = EsNumerico(actual.DataType()) ? actual.AsFloat() == 0
                                                      : actual.AsString() == texto;
    if (yaEsta)
        return;
    data::LocateOptions opciones;
    opciones.partialKey = true;
    consulta_->Locate(campo, texto, opciones);
}

void TfrmConsulta::BuscaIncremental(int tecla, const QString& texto)
{
    if (!consulta_ || !consulta_->Active() || !modelo_)
        return;
    const int indice = modelo_->FieldIndex(qMax(0, dbgData->currentIndex().column()));
    if (indice < 0 || indice >= consulta_->FieldCount())
        return;
    const data::Field& campo = consulta_->Fields(indice);
    const data::FieldType tipo = campo.DataType();
    const QString caja = edtBusca->text();
    const QChar c = texto.isEmpty() ? QChar() : texto.at(0);

    data::LocateOptions opciones;
    opciones.partialKey = true;
    opciones.caseInsensitive = true;   // mayúsculas: búsqueda por el principio de lo tecleado, no una llave
    if (tecla == Qt::Key_Backspace || c == QLatin1Char('.')) {
        if (!EsFecha(tipo) && caja.size() > 1)
            consulta_->Locate(campo.FieldName(), caja.left(caja.size() - 1), opciones);
        return;
    }
    if (c.isNull())
        return;
    if (EsTexto(tipo) || tipo == data::FieldType::Boolean) {
        if (c.isLetterOrNumber())
            consulta_->Locate(campo.FieldName(), caja + c, opciones);
    } else if (EsFecha(tipo)) {
        if ((c.isDigit() || c == QLatin1Char('/')) && caja.size() + 1 == 10) {
            const QString fecha = caja + c;
            const QDate dia = QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy"));
            consulta_->Locate(campo.FieldName(), dia.isValid() ? QVariant(dia) : QVariant(fecha),
                              opciones);
        }
    } else if (c.isDigit()) {
        consulta_->Locate(campo.FieldName(), caja + c, opciones);
    }
}

void TfrmConsulta::accept()
{
    Cancelado = false;
    done(QDialog::Accepted);
}

void TfrmConsulta::reject()
{
    Cancelado = true;
    done(QDialog::Rejected);
}

void TfrmConsulta::done(int resultado)
{
    if (dbgData->hasFocus() && Cancelado) {
        edtBusca->setFocus();   // Esc in the grid returns to the search box
        return;
    }
    const QString caja = edtBusca->text();
    if (resultado == QDialog::Accepted && VerificaCodigoBarras && ColumnaBusqueda == 0 &&
        !caja.isEmpty() && consulta_ && consulta_->Active() && !consulta_->IsEmpty()) {
        if (QuitaEspacios(caja) != QuitaEspacios(consulta_->Fields(0).AsString())) {
            ui::Message("Codigo de barras " + caja + " no existente");
            edtBusca->clear();
            return;
        }
    }
    TFrmBusquedaBase::done(resultado);
}

bool TfrmConsulta::TeclaBuscar(QKeyEvent* k)
{
    if (TFrmBusquedaBase::TeclaBuscar(k))
        return true;
    BuscaIncremental(k->key(), k->text());
    return false;
}

bool TfrmConsulta::TeclaRejilla(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Escape:
        reject();   // refused while the grid has the focus: back to the box
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Backspace:
        BuscaIncremental(k->key(), k->text());
        return true;
    default:
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            BuscaIncremental(k->key(), k->text());
            return true;   // no jump of the grid's own key search
        }
        return false;
    }
}

TfrmConsulta* FormaConsulta()
{
    if (!frmConsulta) {
        frmConsulta = new TfrmConsulta(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete frmConsulta; });
    }
    return frmConsulta;
}

// --- canned queries --------------------------------------------------------------

namespace {

bool ConsultaLista(const QString& titulo, const QString& sql, const QString& claveInicial,
                   QString& clave, QString* descripcion)
{
    data::Query& consulta = *DMCorvanta->qryConsulta;
    TfrmConsulta* forma = FormaConsulta();
    const bool elegido =
        forma->MuestraConsulta(titulo, consulta, sql, claveInicial, true, true) == 1;
    if (elegido) {
        QVariant valor;
        forma->ClaveSeleccionada(valor);
        clave = valor.toString();
        if (descripcion)
            *descripcion = consulta.FieldCount() > 1 ? consulta.Fields(1).AsString() : QString();
    }
    consulta.Close();
    return elegido;
}

} // namespace

bool ConsultaArticulosDepurar(const QString& idSeleccion, const QString& claveInicial,
                              QString& clave, QString& descripcion)
{
    return ConsultaLista(QStringLiteral("Consulta Artículos a depurar"),
                         "SELECT am.cod_articulo Clave, descripcion_larga "
                         "Descripción FROM articulos_maestro am, "
                         "articulos_depuracion ad WHERE am.cod_articulo = "
                         "ad.cod_articulo AND ad.id_seleccion = " +
                             data::Quote(idSeleccion) + " ORDER BY am.cod_articulo",
                         claveInicial, clave, &descripcion);
}

bool ConsultaClientesDepurar(const QString& idSeleccion, const QString& claveInicial,
                             QString& clave, QString& nombre)
{
    return ConsultaLista(QStringLiteral("Consulta Clientes a depurar"),
                         "SELECT c.numero_cliente Clave, nombre Nombre FROM "
                         "clientes c, clientes_depuracion cd WHERE "
                         "c.numero_cliente = cd.numero_cliente AND c.sucursal = cd.sucursal "
                         "AND cd.id_seleccion = " +
                             data::Quote(idSeleccion) + " ORDER BY c.numero_cliente",
                         claveInicial, clave, &nombre);
}

QString SentenciaConsultaPedidos(int tipoFecha, bool porId, const QDate& fechaDesde,
                                 const QDate& fechaHasta)
{
    QString columnas;
    switch (tipoFecha) {
    case 0: columnas = QStringLiteral("fecha_hora_pedido as Fecha_Elabora"); break;
    case 1: columnas = QStringLiteral("fecha_hora_captura as Fecha_Cierre"); break;
    default:
        columnas = QStringLiteral(
            "fecha_hora_pedido as Fecha_Elabora, fecha_hora_captura as Fecha_Cierre");
        break;
    }
    return data::dialect::DatePrefix(TipoBase())
           + (porId ? "SELECT id_pedido, num_pedido, " : "SELECT num_pedido, id_pedido, ")
           + columnas + " FROM pedidos_maestro"
           + CondicionRangoPedidos(tipoFecha, fechaDesde, fechaHasta)
           + (porId ? " ORDER BY id_pedido" : " ORDER BY num_pedido");
}

bool ConsultaPedidos(int tipoFecha, bool porId, const QString& claveInicial,
                     const QDate& fechaDesde, const QDate& fechaHasta, QString& clave,
                     QString& texto)
{
    const bool elegido =
        ConsultaLista(QStringLiteral("Consulta Pedidos"),
                      SentenciaConsultaPedidos(tipoFecha, porId, fechaDesde, fechaHasta),
                      claveInicial, clave, nullptr);
    if (elegido)
        texto.clear();
    return elegido;
}
