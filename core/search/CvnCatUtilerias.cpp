#include "core/search/CvnCatUtilerias.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtileriasInterno.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"


// ---------------------------------------------------------------------------
// TGrupoRadio

TGrupoRadio::TGrupoRadio(QWidget* parent) : QGroupBox(parent), grupo_(new QButtonGroup(this))
{
    grupo_->setExclusive(true);
    new QVBoxLayout(this);
    connect(grupo_, &QButtonGroup::idClicked, this, &TGrupoRadio::Click);
}

QStringList TGrupoRadio::Items() const
{
    QStringList items;
    for (QAbstractButton* b : grupo_->buttons())
        items << b->text();
    return items;
}

void TGrupoRadio::FijaItems(const QStringList& items)
{
    LimpiaItems();
    for (const QString& item : items)
        AgregaItem(item);
}

void TGrupoRadio::AgregaItem(const QString& item)
{
    auto* boton = new QRadioButton(item, this);
    const int indice = int(grupo_->buttons().size());
    boton->setObjectName(QStringLiteral("Item%1").arg(indice));
    grupo_->addButton(boton, indice);
    if (columnas_ > 1)
        AcomodaItems();
    else
        layout()->addWidget(boton);
    // a child made after its parent is shown stays hidden unless told
    if (isVisible())
        boton->show();
}

void TGrupoRadio::FijaColumnas(int columnas)
{
    columnas_ = qMax(1, columnas);
    AcomodaItems();
}

void TGrupoRadio::AcomodaItems()
{
    const QList<QAbstractButton*> botones = grupo_->buttons();
    delete layout();
    if (columnas_ <= 1) {
        auto* lista = new QVBoxLayout(this);
        for (QAbstractButton* b : botones)
            lista->addWidget(b);
        return;
    }
    auto* rejilla = new QGridLayout(this);
    const int porColumna = (int(botones.size()) + columnas_ - 1) / columnas_;
    for (int i = 0; i < botones.size(); ++i)
        rejilla->addWidget(botones[i], i % qMax(1, porColumna), i / qMax(1, porColumna));
}

void TGrupoRadio::LimpiaItems()
{
    const QList<QAbstractButton*> botones = grupo_->buttons();
    for (QAbstractButton* b : botones) {
        grupo_->removeButton(b);
        delete b;
    }
}

int TGrupoRadio::ItemIndex() const
{
    return grupo_->checkedId();
}

void TGrupoRadio::FijaItemIndex(int indice)
{
    if (QAbstractButton* b = grupo_->button(indice)) {
        b->setChecked(true);
        return;
    }
    // nothing selected: an exclusive group needs a moment without exclusivity
    if (QAbstractButton* b = grupo_->checkedButton()) {
        grupo_->setExclusive(false);
        b->setChecked(false);
        grupo_->setExclusive(true);
    }
}

QString TGrupoRadio::ItemSeleccionado() const
{
    QAbstractButton* b = grupo_->checkedButton();
    return b ? b->text() : QString();
}

namespace catutilerias {

bool Abre(data::Query& q, const QString& sql)
{
    QString error;
    return DMComun->AbreConsulta(true, true, q, sql, error);
}

data::Query& Temporal()
{
    return *DMCorvanta->qryTemp;
}

} // namespace catutilerias

using namespace catutilerias;

// ---------------------------------------------------------------------------
// Values and texts

void ObtienePalabra(QString texto, const QString& separador, int n, QString& pieza)
{
    if (separador.isEmpty() || !texto.contains(separador)) {
        pieza = texto.trimmed();
        return;
    }
    for (int i = 0; i < n; ++i) {
        const qsizetype p = texto.indexOf(separador);
        if (p < 0) {
            // a last word without its separator comes out empty
            pieza.clear();
            continue;
        }
        const qsizetype fin = p + separador.size();
        pieza = texto.left(fin).trimmed();
        texto = texto.mid(fin).trimmed();
    }
}

void ConectorWhere(const QString& sentencia, QString& conector)
{
    conector = sentencia.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ")
                                                          : QStringLiteral(" WHERE ");
}

void NombreTablaTemporal(TSQLFijo prefijo, QString& nombre)
{
    nombre = prefijo.Texto() + QString::number(gCaja);
}

void QuitaUltimoCaracter(const QString& texto, QString& resultado)
{
    resultado = texto.left(texto.size() - 1);
}

void MuestraAyudaConsulta(QStatusBar& barra, bool muestra)
{
    const QString texto = muestra ? QStringLiteral("F2 Consulta") : QString();
    const QList<QLabel*> paneles = barra.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (paneles.size() >= 3) {
        paneles[2]->setText(texto);
        return;
    }
    if (muestra)
        barra.showMessage(texto);
    else
        barra.clearMessage();
}

bool PorcentajeValido(double valor)
{
    const double v = std::round(valor * 10000.0);
    return v >= 0.0 && v <= 1000000.0;
}

bool EsImporteValido(const QString& texto)
{
    const std::optional<double> v = data::ParseTypedNumber(texto, -1);
    // the range of a 4-decimal fixed-point amount
    return v && std::fabs(*v) <= 922337203685477.0;
}

QDate FechaValida(const QDate& fecha)
{
    return fecha.isValid() ? fecha : QDate(1899, 12, 30);
}

QDate PrimerDiaMes(const QDate& fecha)
{
    return QDate(fecha.year(), fecha.month(), 1);
}

bool HayRenglonesSeleccionados(QTableView& grid)
{
    auto* modelo = qobject_cast<data::DataSetModel*>(grid.model());
    QItemSelectionModel* seleccion = grid.selectionModel();
    if (!modelo || !seleccion || !modelo->GetDataSet())
        return false;
    data::DataSet& datos = *modelo->GetDataSet();
    bool hay = false;
    datos.DisableControls();
    for (datos.First(); !datos.Eof(); datos.Next()) {
        if (seleccion->isRowSelected(datos.CurrentRow(), QModelIndex())) {
            hay = true;
            break;
        }
    }
    datos.First();
    datos.EnableControls();
    return hay;
}

void NombreSucursal(const QString& sucursal, QString& nombre)
{
    data::Query& q = Temporal();
    if (Abre(q, "SELECT nombre FROM sucursales WHERE id_sucursal=" + data::Quote(sucursal)) &&
        !q.IsEmpty())
        nombre = q.FieldByName("nombre").AsString();
    q.Close();
}

void DescripcionImpuesto(const QString& codigo, QString& descripcion)
{
    descripcion.clear();
    data::Query& q = Temporal();
    if (Abre(q, "SELECT descripcion FROM impuestos WHERE cod_impuesto = " + data::Quote(codigo)) &&
        !q.IsEmpty())
        descripcion = q.FieldByName("descripcion").AsString();
    q.Close();
}

quint8 ColumnasImpresoraFacturas()
{
    quint8 columnas = 0;
    data::Query& q = Temporal();
    if (Abre(q, "SELECT columnas FROM impresoras i, cajas c WHERE c.id_impresora_facturas = "
                "i.id_impresora AND  c.numero= " + data::QuoteAsText(gCaja)) &&
        !q.IsEmpty())
        columnas = quint8(q.FieldByName("columnas").AsInteger());
    q.Close();
    return columnas;
}

void CamposModificados(const data::DataSet& datos, QString& texto)
{
    texto.clear();
    for (int i = 0; i < datos.FieldCount(); ++i) {
        const data::Field& f = datos.Fields(i);
        const QVariant anterior = f.OldValue();
        const QVariant actual = f.AsVariant();
        if (anterior.isNull() && actual.isNull())
            continue;
        if (anterior.isNull() != actual.isNull() || anterior != actual)
            texto += f.FieldName() + QStringLiteral(": ") + f.AsString() + QLatin1Char(' ');
    }
}

void FechaMesAbreviado(const QString& sufijoHora, const QString& separador, const QDate& fecha,
                       QString& texto)
{
    // "dd<sep>mm<sep>yyyy" + the formatted suffix; the month's two digits
    // become the program's short month name.
    const QString formateado = fecha.toString(QStringLiteral("dd")) + separador +
                               fecha.toString(QStringLiteral("MM")) + separador +
                               fecha.toString(QStringLiteral("yyyy")) +
                               FormateaFechaHora(sufijoHora, QDateTime(fecha, QTime(0, 0)));
    texto = formateado.mid(0, 3) + NombreMesCorto(fecha.month()) + formateado.mid(5, 5) +
            formateado.mid(10, 6);
}

void DescribeRango(const QCheckBox& todos, const TGrupoRadio& opciones, const QComboBox& desde,
                   const QComboBox& hasta, QString& texto)
{
    const QString item = opciones.ItemSeleccionado();
    if (todos.isChecked()) {
        texto = item + QStringLiteral(": Todos");
        return;
    }
    QString inicial, final_;
    ObtienePalabra(desde.currentText(), QStringLiteral(" "), 1, inicial);
    ObtienePalabra(hasta.currentText(), QStringLiteral(" "), 1, final_);
    texto = item + QStringLiteral(": ") + inicial + QStringLiteral(" al ") + final_;
}

bool PruebaConexionSucursal(const QString& servidor, const QString& baseDatos,
                            const QString& proveedor, const QString& usuario,
                            const QString& clave, QString& mensaje)
{
    if (servidor.isEmpty() || baseDatos.isEmpty()) {
        mensaje = QStringLiteral("Parametros indefinidos para conectarse a la base de datos");
        return false;
    }
    // the branch's text (with its password) lives only in this call
    const QString cadena = ArmaCadenaConexion(servidor, baseDatos, proveedor, usuario, clave);
    data::Connection& otra = *DMComun->ADOConectOtraSucursal;
    otra.Close();
    const bool ok = otra.Open(TipoBase(), cadena, baseDatos);
    mensaje = ok ? QString::fromUtf8("Conexión correcta") : otra.LastError();
    otra.Close();
    return ok;
}
