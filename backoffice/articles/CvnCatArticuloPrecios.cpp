// The article form's margins over its three costs, "Asignar Precios" over
// every stock row and the new price carried into the kits that hold the
// article.
#include "backoffice/articles/CvnCatArticulo.h"

#include <algorithm>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>

#include "backoffice/articles/CvnPideFormaAsignarPrecios.h"
#include "backoffice/articles/CvnPreciosArticulo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

QString PrimeraPalabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

// Calls the form back when one of its edits is entered or left.
class FocoMargen : public QObject {
public:
    FocoMargen(QObject* padre, std::function<void(QObject*, bool)> avisa) : QObject(padre), avisa_(std::move(avisa)) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)
            avisa_(objeto, evento->type() == QEvent::FocusIn);
        return false;
    }

private:
    std::function<void(QObject*, bool)> avisa_;
};

} // namespace

void TfrmCatArticulo::CreaMargenes()
{
    auto* grupo = qobject_cast<QGroupBox*>(dbeCostoReposicion->parentWidget());
    auto* g = grupo ? qobject_cast<QGridLayout*>(grupo->layout()) : nullptr;
    if (!g)
        return;
    const auto margen = [](const char* nombre) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(7);
        return e;
    };
    edtMargenPromedio = margen("edtMargenPromedio");
    edtmargenUltimo = margen("edtmargenUltimo");
    edtMargenReposicion = margen("edtMargenReposicion");
    g->addWidget(edtMargenPromedio, 0, 2);
    g->addWidget(edtmargenUltimo, 1, 2);
    g->addWidget(edtMargenReposicion, 2, 2);
    for (QLineEdit* e : {edtMargenPromedio, edtmargenUltimo, edtMargenReposicion})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + e->minimumSizeHint().width());
    btnAsignarPrecios = new QPushButton(QStringLiteral("Asignar Precios"));
    btnAsignarPrecios->setObjectName("btnAsignarPrecios");
    // the commands beside the costs, not below them (with attributes, in their box)
    g->addWidget(btnAsignarPrecios, 0, 3);
    connect(btnAsignarPrecios, &QPushButton::clicked, this, [this] { btnAsignarPreciosClick(); });
    btnGeneraCodigosBarra = new QPushButton(QStringLiteral("Generar Barras"));
    btnGeneraCodigosBarra->setObjectName("btnGeneraCodigosBarra");
    g->addWidget(btnGeneraCodigosBarra, 1, 3);
    connect(btnGeneraCodigosBarra, &QPushButton::clicked, this, [this] { btnGeneraCodigosBarraClick(); });
    cmbCorrida = new QComboBox;
    cmbCorrida->setObjectName("cmbCorrida");
    btnGenerarCorrida = new QPushButton(QStringLiteral("Generar"));
    btnGenerarCorrida->setObjectName("btnGenerarCorrida");
    auto* corrida = new QGroupBox(QStringLiteral("Generar Corrida"));
    auto* gc = new QHBoxLayout(corrida);
    gc->addWidget(cmbCorrida, 1);
    gc->addWidget(btnGenerarCorrida);
    // under the dates
    if (auto* fechas = tabExistencia->findChild<QVBoxLayout*>(QStringLiteral("capaFechas")))
        fechas->insertWidget(1, corrida);
    else
        g->addWidget(corrida, 3, 0, 1, 3);
    connect(btnGenerarCorrida, &QPushButton::clicked, this, [this] { btnGenerarCorridaClick(); });

    auto* foco = new FocoMargen(this, [this](QObject* o, bool entra) {
        if (mostrando_ || !qryExistencia || !qryExistencia->Active())
            return;
        if (o == dbePrecioVenta && !entra) {
            MuestraMargenes();
        } else if ((o == dbeCostoPromedio || o == dbeCostoPromedio1) && !entra) {
            MuestraMargen(edtMargenPromedio, CostoDelMargen(edtMargenPromedio));
        } else if (o == dbeUltimoCosto && !entra) {
            MuestraMargen(edtmargenUltimo, CostoDelMargen(edtmargenUltimo));
        } else if (o == dbeCostoReposicion && !entra) {
            MuestraMargen(edtMargenReposicion, CostoDelMargen(edtMargenReposicion));
        } else if (auto* e = qobject_cast<QLineEdit*>(o); e && margenes_.contains(e)) {
            if (entra) {
                double v = 0;
                QString error;
                if (LeeMargen(e->text(), v, error))
                    margenes_[e] = v;
            } else {
                CambiaMargen(e, margenes_.value(e), CostoDelMargen(e));
            }
        }
    });
    for (QLineEdit* e : {dbePrecioVenta, dbeCostoPromedio, dbeCostoPromedio1, dbeUltimoCosto, dbeCostoReposicion,
                         edtMargenPromedio, edtmargenUltimo, edtMargenReposicion})
        e->installEventFilter(foco);
    for (QLineEdit* e : {edtMargenPromedio, edtmargenUltimo, edtMargenReposicion})
        margenes_.insert(e, 0);
}

// The boxes are bound to the main stock row: what they read is in its
// fields (a box whose text is no number leaves its field as it was).
double TfrmCatArticulo::ValorExistencia(const QString& campo) const
{
    if (!qryExistencia || !qryExistencia->Active() || qryExistencia->CurrentRow() < 0)
        return 0;
    const data::Field* f = qryExistencia->FindField(campo);
    return f ? f->AsFloat() : 0;
}

double TfrmCatArticulo::CostoDelMargen(QLineEdit* margen) const
{
    if (margen == edtMargenPromedio)
        return ValorExistencia(QStringLiteral("costo_promedio"));
    if (margen == edtmargenUltimo)
        return ValorExistencia(QStringLiteral("costo_ultima_entrada"));
    return ValorExistencia(QStringLiteral("costo_reposicion"));
}

ImpuestosMargen TfrmCatArticulo::ImpuestosDelMargen() const
{
    ImpuestosMargen i;
    // the rates are read once per refresh (Ctrl+A), as the department's taxes
    const QString iva = PrimeraPalabra(edtIva->text()), ieps = PrimeraPalabra(edtIEPS->text());
    auto it = porcentajesImpuestos_.constFind(iva + QLatin1Char('|') + ieps);
    if (it == porcentajesImpuestos_.cend()) {
        double a = 0, b = 0;
        PorcentajesImpuestos(iva, ieps, a, b);
        it = porcentajesImpuestos_.insert(iva + QLatin1Char('|') + ieps, {a, b});
    }
    i.iva = it->first;
    i.ieps = it->second;
    i.preciosIncluyen = PreciosIncluyenImpuesto();
    i.costosIncluyen = CostosIncluyenImpuesto();
    return i;
}

void TfrmCatArticulo::MuestraMargen(QLineEdit* margen, double costo)
{
    if (!margen)
        return;
    const QString texto = ::MuestraMargen(costo, ValorExistencia(QStringLiteral("precio_venta")), ImpuestosDelMargen());
    // typing keeps to 7 characters; a margin shown is shown whole
    // ("30,688.12%"), and read back whole when the box is left
    margen->setMaxLength(std::max(7, int(texto.size())));
    margen->setText(texto);
    const int ancho = margen->fontMetrics().horizontalAdvance(texto) + margen->minimumSizeHint().width();
    if (ancho > margen->maximumWidth())
        margen->setMaximumWidth(ancho);
}

void TfrmCatArticulo::MuestraMargenes()
{
    if (!edtMargenPromedio)
        return;
    for (QLineEdit* e : {edtMargenPromedio, edtmargenUltimo, edtMargenReposicion})
        MuestraMargen(e, CostoDelMargen(e));
}

void TfrmCatArticulo::CambiaMargen(QLineEdit* margen, double recordado, double costo)
{
    double valor = 0;
    QString error;
    if (!LeeMargen(margen->text(), valor, error)) {
        ui::Message(error, {}, ui::Icon::Warning);
        MuestraMargen(margen, costo);
        margen->setFocus();
        return;
    }
    if (valor == recordado)
        return;
    const double precio = PrecioDesdeMargen(costo, valor, ImpuestosDelMargen());
    const double actual = ValorExistencia(QStringLiteral("precio_venta"));
    if (RedondeaDecimales(4, precio) != RedondeaDecimales(4, actual) &&
        PreguntaSN(0, "Desea cambiar el precio de venta por " + FormateaNumero(gFormatoMoneda, precio).trimmed() +
                          " ?", ui::Answer::Yes)) {
        if (qryExistencia->State() == data::DataSetState::Browse)
            qryExistencia->Edit();
        qryExistencia->FieldByName("precio_venta").SetAsFloat(RedondeaDecimales(4, precio));
        ligasExistencia_->Refresh();
        margenes_[margen] = valor;
        return;
    }
    MuestraMargen(margen, costo);
}

void TfrmCatArticulo::btnAsignarPreciosClick()
{
    const QString codigo = CodigoArticulo();
    if (codigo.isEmpty() || !qryExistencia->Active())
        return;
    bool promocion = false, precio = false;
    const double importe = ValorExistencia(QStringLiteral("precio_venta"));
    if (!PideFormaAsignarPrecios(codigo, dbeDescLarga->text(), edtPromocion->text(), promocion, precio, importe))
        return;
    GrabaRenglonesPendientes();
    QString error;
    if (!AsignaPreciosArticulo(*DMComun->Conexion0(), codigo, precio, importe, promocion, edtPromocion->text().trimmed(),
                               HoyReloj(), error))
        ui::Message(error, {}, ui::Icon::Error);
    // every grid shows what the rows now hold: a row left with its old price
    // would write it back when posted
    MuestraAtributos(codigo);
    AbrePreciosSucursales(codigo);
    if (QryExi->Active()) {
        QryExi->Close();
        QryExi->Open();
    }
    // the header's row too, keeping what else was typed in it
    data::Query fila(DMComun->Conexion0());
    fila.SetSQL("SELECT precio_venta, cod_promocion, fecha_ultimo_cambio_precio FROM articulos_existencias "
                "WHERE cod_articulo = " + data::Quote(codigo) + " AND sucursal = " + data::Quote(gSucursal) +
                " AND cod_atributo1 = '' AND cod_atributo2 = ''");
    if (qryExistencia->Active() && !qryExistencia->IsEmpty() && fila.Open() && !fila.IsEmpty()) {
        if (qryExistencia->State() == data::DataSetState::Browse)
            qryExistencia->Edit();
        for (const char* c : {"precio_venta", "cod_promocion", "fecha_ultimo_cambio_precio"}) {
            const QString campo = QString::fromLatin1(c);
            qryExistencia->FieldByName(campo).SetAsVariant(fila.FieldByName(campo).AsVariant());
        }
        ligasExistencia_->Refresh();
        MuestraFechas();
        MuestraMargenes();
    }
}

void TfrmCatArticulo::ActualizaPrecioEnKits()
{
    const QString codigo = qryArticulo && qryArticulo->Active() ? qryArticulo->FieldByName("cod_articulo").AsString()
                                                                : QString();
    if (codigo.isEmpty() || !qryExistencia->Active())
        return;
    data::Connection& c = *DMComun->Conexion0();
    if (KitsDelComponente(c, codigo).isEmpty())
        return;
    if (!PreguntaSN(0, QStringLiteral("Este artículo es componente de otros.\r\nDesea actualizar este precio en los "
                                      "componentes ?"), ui::Answer::Yes))
        return;
    QString error;
    if (!ActualizaPrecioComponente(c, codigo, qryExistencia->FieldByName("precio_venta").AsFloat(), error))
        ui::Message(error, {}, ui::Icon::Error);
}

void TfrmCatArticulo::btnGeneraCodigosBarraClick()
{
    const QString codigo = CodigoArticulo();
    if (codigo.isEmpty())
        return;
    GrabaRenglonesPendientes();
    QStringList noGenerados;
    QString error;
    if (!GeneraCodigosBarras(*DMComun->Conexion0(), codigo, noGenerados, error))
        ui::Message(error, {}, ui::Icon::Error);
    else if (!noGenerados.isEmpty())
        ui::Message("Códigos de barras no generados: " + noGenerados.join(QStringLiteral(", ")), {}, ui::Icon::Warning);
    if (QryExi->Active()) {
        QryExi->Close();
        QryExi->Open();
    }
    AbrePreciosSucursales(codigo);
}

void TfrmCatArticulo::LlenaCorridas()
{
    const QString elegida = cmbCorrida->currentText();
    cmbCorrida->clear();
    cmbCorrida->addItem(QString());
    data::Query q(DMComun->Conexion0());
    q.SetSQL(QStringLiteral("SELECT cod_corrida,descripcion FROM categorias_corridas_maestro ORDER BY cod_corrida"));
    if (!q.Open())
        return;
    for (q.First(); !q.Eof(); q.Next())
        cmbCorrida->addItem(q.FieldByName("cod_corrida").AsString().leftJustified(6, QLatin1Char(' ')) + " " +
                            q.FieldByName("descripcion").AsString().trimmed());
    cmbCorrida->setCurrentIndex(qMax(0, cmbCorrida->findText(elegida)));
}

void TfrmCatArticulo::btnGenerarCorridaClick()
{
    if (!gUsaAtributos || (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA")) ||
        !edtCodigoBarras->text().trimmed().isEmpty())
        return;
    const QString corrida = PrimeraPalabra(cmbCorrida->currentText());
    if (corrida.isEmpty()) {
        MuestraMensaje(QStringLiteral("Seleccione la corrida a generar"));
        cmbCorrida->setFocus();
        return;
    }
    const QString codigo = CodigoArticulo();
    if (codigo.isEmpty())
        return;
    GrabaRenglonesPendientes();
    ResultadoCorrida r;
    QString error;
    if (!GeneraCorrida(*DMComun->Conexion0(), codigo, corrida, gSucursal,
                       ValorExistencia(QStringLiteral("precio_venta")), r, error)) {
        ui::Message(error, {}, ui::Icon::Error);
        return;
    }
    if (!r.existe) {
        MuestraMensaje("No existe la corrida " + corrida);
        return;
    }
    if (articuloCorrida_ != codigo)
        QuitaCorridaGenerada();
    articuloCorrida_ = codigo;
    corridaGenerada_ += r.pares;
    ejesCorrida_ = {r.eje1, r.eje2};
    // the run's axes become the article's, saved with it; the lists show
    // them, the titles name them and the grid shows the new rows
    if (Datos() && Datos()->State() != data::DataSetState::Browse) {
        Datos()->FieldByName("cod_subcate1").SetAsString(r.eje1);
        Datos()->FieldByName("cod_subcate2").SetAsString(r.eje2);
    }
    for (auto [combo, eje] : {std::pair{cmbAtributo1, r.eje1.trimmed()}, {cmbAtributo2, r.eje2.trimmed()}}) {
        int indice = 0;
        for (int i = 1; i < combo->count() && !eje.isEmpty(); ++i)
            if (combo->itemText(i).left(1) == eje)
                indice = i;
        combo->setCurrentIndex(indice);
    }
    HabilitaRejillas();
    MuestraAtributos(codigo);
    HabilitaAtributos();
    AbrePreciosSucursales(codigo);
}
