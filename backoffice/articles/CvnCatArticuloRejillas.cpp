// The five satellite grids of the article form on the shared detail grid:
// kit components, other suppliers, variable prices, serial numbers and
// active substances. Each row is checked by its function of
// CvnValidaArticulo, written at once, and written together with its audit
// row and head-office change log in one transaction.
#include "backoffice/articles/CvnCatArticulo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>

#include "backoffice/articles/CvnConsultaSatelite.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/ui/Titulos.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

QString LlaveNombre(const QString& codigo) { return LlaveComoBase(codigo); }

// What a serial number's purchase order shows: "code name" of its
// supplier and its date as "dd Mmm yyyy".
std::pair<QString, QString> TextosPedido(const QString& provedor, const QString& nombre, const QDate& f)
{
    return {provedor + " " + nombre, QStringLiteral("%1 %2 %3")
                                         .arg(f.day(), 2, 10, QLatin1Char('0'))
                                         .arg(QString::fromLatin1(gAbreviaturasMes[qBound(0, f.month() - 1, 11)]))
                                         .arg(f.year())};
}

constexpr int kFuncionModifica = 223;

QString SucursalMatriz()
{
    if (!DMComun->DataGenerales || !DMComun->DataGenerales->Active())
        return {};
    return DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
}

QString Separador()
{
    if (!DMComun->DataGenerales || !DMComun->DataGenerales->Active())
        return {};
    return DMComun->DataGenerales->FieldByName("separador_articulos").AsString();
}

int Columna(const QList<TRejillaDetalle::Columna>& columnas, const QString& campo)
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].campo.compare(campo, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de columna
            return i;
    return 0;
}

// A refused row: its message and column. A refusal that says why keeps
// what was typed, pending, with the cursor on what to correct (Esc drops
// it); a row refused silently (nothing in it worth keeping) goes once the
// grid is done with the post, and holds nothing up.
bool Rehusa(TRejillaDetalle* rejilla, const QList<TRejillaDetalle::Columna>& columnas, const ResultadoRenglon& r,
            QString& mensaje, int& columna)
{
    mensaje = r.mensaje;
    columna = r.columna.isEmpty() ? -1 : Columna(columnas, r.columna);
    if (r.accion != AccionRenglon::Ninguna && r.mensaje.isEmpty())
        rejilla->DescartaRenglon();
    return false;
}

QString Texto(const QVariantMap& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toString(); }

bool ConsultaCatalogo(const QString& titulo, const QString& tabla, QString& valor, const QString& definicion = {})
{
    QString descripcion;
    return BuscaCatalogo(0, definicion, QString(), titulo, tabla, valor, descripcion);
}

} // namespace

// --- creation ---------------------------------------------------------------------------

void TfrmCatArticulo::CreaRejillas()
{
    const auto consulta = [](const char* nombre) {
        auto q = std::make_unique<TConsultaSatelite>(DMComun->Conexion0());
        q->SetName(QString::fromLatin1(nombre));
        return q;
    };
    qryComponente = consulta("qryComponente");
    qryProveedores = consulta("qryProveedores");
    qryPrecioVariable = consulta("qryPrecioVariable");
    qrySeries = consulta("qrySeries");
    qryGenericos = consulta("qryGenericos");
    qryComponente->AddField(QStringLiteral("descripcion"), data::FieldType::String, 60, data::FieldKind::Calculated);
    qryProveedores->AddField(QStringLiteral("nombreproveedor"), data::FieldType::String, 60,
                             data::FieldKind::Calculated);
    qrySeries->AddField(QStringLiteral("Proveedor"), data::FieldType::String, 40, data::FieldKind::Calculated);
    qrySeries->AddField(QStringLiteral("FechaPedido"), data::FieldType::String, 12, data::FieldKind::Calculated);
    qryGenericos->AddField(QStringLiteral("NombreSustancia"), data::FieldType::String, 60, data::FieldKind::Calculated);
    qryComponente->OnCalcFields = [this](data::DataSet& d) {
        if (nombresPendientes_)
            return;
        const QString codigo = d.FieldByName("cod_componente").AsString();
        const auto leido = descripcionesSatelites_.constFind(LlaveNombre(codigo));
        QString descripcion;
        if (leido != descripcionesSatelites_.cend())
            descripcion = *leido;
        else
            DMCorvanta->DescripcionArticulo(codigo, descripcion);
        d.FieldByName("descripcion").SetAsString(descripcion);
    };
    qryProveedores->OnCalcFields = [this](data::DataSet& d) {
        if (nombresPendientes_)
            return;
        const QString codigo = d.FieldByName("cod_provedor").AsString();
        const auto leido = nombresSatelites_.constFind(LlaveNombre(codigo));
        QString nombre;
        if (leido != nombresSatelites_.cend())
            nombre = *leido;
        else
            DMCorvanta->NombreProveedor(codigo, nombre);
        d.FieldByName("nombreproveedor").SetAsString(nombre);
    };
    qrySeries->OnCalcFields = [this](data::DataSet& d) {
        if (nombresPendientes_)
            return;
        std::pair<QString, QString> textos;
        const int pedido = d.FieldByName("id_pedido").AsInteger();
        const auto leido = pedidosSeries_.constFind(pedido);
        if (leido != pedidosSeries_.cend()) {
            textos = *leido;
        } else if (pedido > 0) {
            data::Query q(DMComun->Conexion0());
            q.SetSQL(QStringLiteral("SELECT * FROM pedidos_maestro  WHERE id_pedido= :p and sucursal= :s"));
            q.SetParam(QStringLiteral("p"), pedido);
            q.SetParam(QStringLiteral("s"), gSucursal);
            if (q.Open() && !q.IsEmpty()) {
                QString nombre;
                DMCorvanta->NombreProveedor(q.FieldByName("cod_provedor").AsString(), nombre);
                textos = TextosPedido(q.FieldByName("cod_provedor").AsString(), nombre,
                                      q.FieldByName("fecha_hora_pedido").AsDate());
            }
        }
        d.FieldByName("Proveedor").SetAsString(textos.first);
        d.FieldByName("FechaPedido").SetAsString(textos.second);
    };
    qryGenericos->OnCalcFields = [](data::DataSet& d) {
        QString nombre;
        DMCorvanta->NombreSustancia(d.FieldByName("codigo_sustancia").AsString(), nombre);
        d.FieldByName("NombreSustancia").SetAsString(nombre);
    };
    // the lists open with the first article shown

    const auto coloca = [](QWidget* pagina, TRejillaDetalle* rejilla, const char* nombre) {
        rejilla->setObjectName(nombre);
        if (auto* v = qobject_cast<QVBoxLayout*>(pagina->layout()))
            v->insertWidget(qMax(0, v->count() - 1), rejilla, 1);
        else if (auto* g = qobject_cast<QGridLayout*>(pagina->layout()))
            g->addWidget(rejilla, 1, 0, 1, g->columnCount());
    };
    dbgComponente = new TRejillaDetalle;
    dbgProveedores = new TRejillaDetalle;
    dbgPrecioVariable = new TRejillaDetalle;
    dbgSeries = new TRejillaDetalle;
    dbgGenericos = new TRejillaDetalle;
    coloca(tabComponentes, dbgComponente, "dbgComponente");
    coloca(tabProveedores, dbgProveedores, "dbgProveedores");
    coloca(tabPrecio, dbgPrecioVariable, "dbgPrecioVariable");
    coloca(TabSerie, dbgSeries, "dbgSeries");
    coloca(TabGenericos, dbgGenericos, "dbgGenericos");
    for (TRejillaDetalle* r : {dbgComponente, dbgProveedores, dbgPrecioVariable, dbgSeries, dbgGenericos}) {
        r->FijaEditable(false);
        r->PuedeAgregar = [r](data::DataSet&) { return r->Editable(); };
        r->InsAgrega = false;
        r->installEventFilter(this);
    }
    // leaving a page posts the row its grid holds pending
    connect(pagDetalle, &QTabWidget::currentChanged, this, [this](int) {
        for (TRejillaDetalle* r : {dbgComponente, dbgProveedores, dbgPrecioVariable, dbgSeries, dbgGenericos})
            if (!r->isVisibleTo(pagDetalle->currentWidget()))
                r->Guarda();
        lblTotalComponentes->clear();
        if (pagDetalle->currentWidget() == tabComponentes)
            MuestraTotalComponentes();
    });

    // the article's stock rows without attributes at every branch, under the table
    auto* existencias = new QTableView;
    existencias->setObjectName("DBGridExistencias");
    existencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    existencias->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* modelo = new data::DataSetModel(QryExi.get(), existencias);
    QList<data::DataSetModel::Column> columnasExi;
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"cod_articulo", "Código Artículo"}, {"cod_barras", "Código Barras"}, {"sucursal", "Sucursal"},
             {"existencia", "Existencia"}, {"fecha_ultima_entrada", "Ultima entrada"},
             {"fecha_ultima_salida", "Ultima salida"}, {"costo_promedio", "Costo promedio"},
             {"costo_ultima_entrada", "Ultimo costo"}, {"costo_reposicion", "Costo actualizado"},
             {"precio_venta", "Precio venta"}, {"cod_promocion", "Promocion"}, {"maximo", "Maximo"},
             {"reorden", "Reorden"}}) {
        data::DataSetModel::Column c;
        c.field = QString::fromLatin1(campo);
        c.title = QString::fromUtf8(titulo);
        c.readOnly = true;
        columnasExi << c;
    }
    modelo->SetColumns(columnasExi);
    modelo->SetReadOnly(true);
    existencias->setModel(modelo);
    ui::MantieneAnchoParaTitulos(existencias);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == TbShtGrid && !QryExi->Active())
            LeeExistenciasSucursales();
    });
    existencias->setMaximumHeight(140);
    static_cast<QVBoxLayout*>(TbShtGrid->layout())->addWidget(existencias);
    CreaRejillaComponentes();
    CreaRejillaProveedores();
    CreaRejillaPreciosVariables();
    CreaRejillaSeries();
    CreaRejillaGenericos();
}

void TfrmCatArticulo::AbreSatelites(const QString& codigo)
{
    struct Apertura { TConsultaSatelite* q; const char* sql; };
    const Apertura aperturas[] = {
        {qryComponente.get(), "SELECT * FROM articulos_componentes  WHERE cod_articulo_base = :c ORDER BY cod_componente"},
        {qryProveedores.get(), "SELECT * FROM provedores_costos  WHERE cod_articulo_base = :c ORDER BY cod_provedor"},
        {qryPrecioVariable.get(), "SELECT * FROM articulos_precios_variables  WHERE cod_articulo = :c ORDER BY num_cliente"},
        {qrySeries.get(), "SELECT * FROM articulos_series  WHERE cod_articulo = :c ORDER BY numero_serie"},
        {qryGenericos.get(), "SELECT * FROM articulos_genericos  WHERE cod_articulo = :c ORDER BY codigo_sustancia"},
    };
    // the names of the components and suppliers follow in one statement,
    // not one a row
    nombresPendientes_ = true;
    for (const Apertura& a : aperturas) {
        // substances only in a pharmacy: elsewhere the list stays empty
        if (a.q == qryGenericos.get() && !gEsFarmacia && a.q->Active())
            continue;
        // the code quoted into the text: one round trip instead of a prepared statement's three
        a.q->ClearParams();
        a.q->SetSQL(QString::fromLatin1(a.sql).replace(
            QLatin1String(":c"), data::Quote(a.q == qryGenericos.get() && !gEsFarmacia ? QString() : codigo)));
        a.q->Open();
    }
    nombresPendientes_ = false;
    LeeNombresSatelites();
    codigoSatelites_ = codigo;
    AbrePreciosSucursales(codigo);
    MuestraAtributos(codigo);
}

void TfrmCatArticulo::LeeNombresSatelites()
{
    descripcionesSatelites_.clear();
    nombresSatelites_.clear();
    QStringList componentes, provedores;
    const auto codigos = [](const data::DataSet& q, const char* campo, QStringList& lista,
                            QHash<QString, QString>& nombres) {
        if (!q.Active())
            return;
        const int columna = q.FieldByName(QString::fromLatin1(campo)).Index();
        for (int i = 0; i < q.RecordCount(); ++i) {
            const QString codigo = q.RowValue(i, columna).toString();
            // a code without a row of its own shows no name
            if (!nombres.contains(LlaveNombre(codigo))) {
                nombres.insert(LlaveNombre(codigo), QString());
                lista << data::Quote(codigo);
            }
        }
    };
    codigos(*qryComponente, "cod_componente", componentes, descripcionesSatelites_);
    codigos(*qryProveedores, "cod_provedor", provedores, nombresSatelites_);
    if (!componentes.isEmpty() || !provedores.isEmpty())
        LeeNombres(componentes, provedores);
    LeePedidosSeries();
    for (data::DataSet* d : {static_cast<data::DataSet*>(qryComponente.get()),
                             static_cast<data::DataSet*>(qryProveedores.get()),
                             static_cast<data::DataSet*>(qrySeries.get())})
        if (d->Active() && !d->IsEmpty())
            d->RefreshCalcFields();
}

void TfrmCatArticulo::LeeNombres(const QStringList& componentes, const QStringList& provedores)
{
    QStringList partes;
    if (!componentes.isEmpty())
        partes << "SELECT 'A' AS tipo, cod_articulo AS codigo, descripcion_larga AS nombre FROM articulos_maestro "
                  "WHERE cod_articulo IN (" + componentes.join(QLatin1Char(',')) + ")";
    if (!provedores.isEmpty())
        partes << "SELECT 'P' AS tipo, cod_provedor AS codigo, nombre FROM provedores_maestro WHERE cod_provedor IN (" +
                      provedores.join(QLatin1Char(',')) + ")";
    data::Query& q = *DMCorvanta->qryTemp;
    q.Close();
    q.ClearParams();
    q.SetSQL(partes.join(QStringLiteral(" UNION ALL ")));
    if (q.Open()) {
        for (q.First(); !q.Eof(); q.Next())
            (q.FieldByName("tipo").AsString() == QLatin1String("A") ? descripcionesSatelites_ : nombresSatelites_)
                .insert(LlaveNombre(q.FieldByName("codigo").AsString()), q.FieldByName("nombre").AsString());
    } else {
        // each row looks its name up by itself
        descripcionesSatelites_.clear();
        nombresSatelites_.clear();
    }
    q.Close();
}

void TfrmCatArticulo::LeePedidosSeries()
{
    pedidosSeries_.clear();
    // a serial number without a purchase order shows neither
    pedidosSeries_.insert(0, {});
    QStringList pedidos;
    if (qrySeries->Active()) {
        const int columna = qrySeries->FieldByName(QStringLiteral("id_pedido")).Index();
        for (int i = 0; i < qrySeries->RecordCount(); ++i) {
            const int pedido = qrySeries->RowValue(i, columna).toInt();
            if (!pedidosSeries_.contains(pedido)) {
                pedidosSeries_.insert(pedido, {});
                pedidos << QString::number(pedido);
            }
        }
    }
    if (pedidos.isEmpty())
        return;
    data::Query q(DMComun->Conexion0());
    q.SetSQL("SELECT p.id_pedido, p.cod_provedor, p.fecha_hora_pedido, m.nombre FROM pedidos_maestro p LEFT JOIN "
             "provedores_maestro m ON m.cod_provedor = p.cod_provedor WHERE p.sucursal = " + data::Quote(gSucursal) +
             " AND p.id_pedido IN (" + pedidos.join(QLatin1Char(',')) + ")");
    if (!q.Open()) {
        // each row reads its order by itself
        pedidosSeries_.clear();
        return;
    }
    for (q.First(); !q.Eof(); q.Next())
        pedidosSeries_.insert(q.FieldByName("id_pedido").AsInteger(),
                              TextosPedido(q.FieldByName("cod_provedor").AsString(), q.FieldByName("nombre").AsString(),
                                           q.FieldByName("fecha_hora_pedido").AsDate()));
}

QString TfrmCatArticulo::CodigoArticulo() const
{
    return Datos() && Datos()->Active() && !Datos()->IsEmpty()
               ? Datos()->FieldByName("cod_articulo").AsString().trimmed()
               : dbeClave->text().trimmed();
}

void TfrmCatArticulo::HabilitaRejillas()
{
    const bool captura = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    // no choice (a blank mark) is no kit, as everywhere
    const bool kit =
        TieneComponentes(cmbTieneComponentes->currentText().trimmed().section(QLatin1Char(' '), 0, 0));
    dbgComponente->FijaEditable(captura && kit);
    dbgProveedores->FijaEditable(captura);
    dbgPrecioVariable->FijaEditable(captura);
    dbgSeries->FijaEditable(captura && DBPideNumeroSerie->isChecked());
    dbgGenericos->FijaEditable(captura);
    // out of capture a grid shows only what its table holds: a row offered
    // and never typed (the focus passing through while the record was
    // saved) goes
    if (!captura)
        for (TRejillaDetalle* r : {dbgComponente, dbgProveedores, dbgPrecioVariable, dbgSeries, dbgGenericos})
            if (data::Query* d = r->Datos(); d && d->Active() &&
                (d->State() == data::DataSetState::Insert || d->State() == data::DataSetState::Edit))
                d->Cancel();
    HabilitaPreciosSucursales();
    // the attribute columns only for the article's axes
    const bool a1 = Datos() && !Datos()->FieldByName("cod_subcate1").AsString().trimmed().isEmpty();
    const bool a2 = Datos() && !Datos()->FieldByName("cod_subcate2").AsString().trimmed().isEmpty();
    QString t1, t2;
    if (a1)
        DMCorvanta->DescripcionDefinicion(Datos()->FieldByName("cod_subcate1").AsString(), t1);
    if (a2)
        DMCorvanta->DescripcionDefinicion(Datos()->FieldByName("cod_subcate2").AsString(), t2);
    tituloAtributo1_ = a1 && !t1.trimmed().isEmpty() ? t1.trimmed() : QStringLiteral("Atributo1");
    tituloAtributo2_ = a2 && !t2.trimmed().isEmpty() ? t2.trimmed() : QStringLiteral("Atributo2");
    // a price by an attribute the article lacks is never typed
    dbgPrecioVariable->FijaColumna(0, tituloAtributo1_, true, !a1);
    dbgPrecioVariable->FijaColumna(1, tituloAtributo2_, true, !a2);
    dbgComponente->FijaColumna(1, tituloAtributo1_, true);
    dbgComponente->FijaColumna(2, tituloAtributo2_, true);
}

bool TfrmCatArticulo::focusNextPrevChild(bool next)
{
    QWidget* foco = QApplication::focusWidget();
    TRejillaDetalle* rejilla = nullptr;
    for (QWidget* w = foco; w && w != this && !rejilla; w = w->parentWidget())
        rejilla = qobject_cast<TRejillaDetalle*>(w);
    if (!rejilla)
        return TFrmCatalogo::focusNextPrevChild(next);
    // Tab leaves the suppliers only with the supplier typed checked and kept
    if (rejilla == dbgProveedores && !rejilla->GuardaTecleado())
        return true;
    // the chain wraps past the toolbar, the "Registro" tab and the scroll
    // area, none of which takes what is typed
    const auto esCampo = [this, rejilla](QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
               TbShtReg->isAncestorOf(w) && w != rejilla && !rejilla->isAncestorOf(w) && !qobject_cast<QTabBar*>(w) &&
               !qobject_cast<QScrollArea*>(w);
    };
    QWidget* w = foco;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == foco)
            return TFrmCatalogo::focusNextPrevChild(next);
        if (esCampo(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

// Rows the grids hold unposted, a cell being typed in kept first, before
// the article is checked: the first refusal ends the step (its grid showed
// why) and is returned; null when every row was written. A stock row that
// fails its checks is discarded and holds nothing up.
TRejillaDetalle* TfrmCatArticulo::GrabaRenglonesPendientes()
{
    for (TRejillaDetalle* r : {dbgProveedores, dbgComponente, dbgPrecioVariable, dbgSeries, dbgGenericos})
        if (!r->GuardaTecleado())
            return r;
    dbgAtributo1->GuardaTecleado();
    return nullptr;
}

// --- kit -----------------------------------------------------------------------------------

void TfrmCatArticulo::CreaRejillaComponentes()
{
    const QList<TRejillaDetalle::Columna> columnas{
        {"cod_componente", "Codigo", 20, true, false,
         [this](QString& valor) {
             CierraPuertoScanner();
             const bool ok = BuscaArticulo(false, valor);
             AbrePuertoScanner();
             return ok;
         }},
        {"cod_compo_atributo1", "Atributo1", 6, true, true, {}},
        {"cod_compo_atributo2", "Atributo2", 6, true, true, {}},
        {"descripcion", "Descripción", 40, false, true, {}},
        {"cantidad", "Cantidad", 8, false, false, {}},
        {"precio", "Precio", 10, false, false, {}, QStringLiteral("#,##0.00")},
    };
    dbgComponente->Asigna(qryComponente.get(), columnas);
    dbgComponente->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_articulo_base").SetAsString(CodigoArticulo());
        d.FieldByName("cantidad").SetAsFloat(1);
        d.FieldByName("precio").SetAsFloat(0);
    };
    dbgComponente->Valida = [this, columnas](data::DataSet& d, QString& mensaje, int& columna) {
        const bool inserta = d.State() == data::DataSetState::Insert;
        const QString articulo = CodigoArticulo();
        QString componente = d.FieldByName("cod_componente").AsString().trimmed();
        const QString previo = inserta ? QString() : d.FieldByName("cod_componente").OldValue().toString().trimmed();
        if (articulo.isEmpty()) {
            mensaje = QStringLiteral("Debe seleccionar la clave del artículo.");
            columna = 0;
            return false;
        }
        // a typed or changed component is resolved first (barcode, code, alternate code)
        if (!componente.isEmpty() && !MismoCodigo(componente, previo)) {
            ConsultasCapturado c;
            c.resuelve = [](const QString& codigo) {
                ArticuloResuelto a;
                QString llave = codigo, promocion, fija, error;
                double peso = 0;
                bool bascula = false;
                LeeCodigoBascula(true, peso, llave, bascula);
                if (!bascula)
                    llave = codigo;
                double existencia = 0;
                a.ok = ValidaArticulo(false, existencia, llave, promocion, fija, error);
                a.error = error;
                if (a.ok) {
                    a.llave = llave;
                    a.descripcionLarga = DMComun->DataArticulos->FieldByName("descripcion_larga").AsString();
                    a.usaBascula = DMComun->DataArticulos->FieldByName("usa_bascula").AsString() == QLatin1String("S");
                    a.precioVenta = DMComun->DataExistencias->FieldByName("precio_venta").AsFloat();
                }
                return a;
            };
            c.separa = [](const QString& llave, QString& codigo, QString& a1, QString& a2) {
                DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
            };
            const ResultadoCapturado r = ValidaComponenteCapturado(
                {articulo, componente, previo, false, d.FieldByName("cantidad").AsFloat(), d.FieldByName("precio").AsFloat()},
                c);
            if (!r.resultado.ok)
                return Rehusa(dbgComponente, columnas, r.resultado, mensaje, columna);
            if (r.cambia) {
                componente = r.componente;
                d.FieldByName("cod_componente").SetAsString(r.componente);
                d.FieldByName("cod_compo_atributo1").SetAsString(r.atributo1);
                d.FieldByName("cod_compo_atributo2").SetAsString(r.atributo2);
                d.FieldByName("precio").SetAsFloat(r.precio);
            }
        }
        ConsultasComponente c;
        c.existeArticulo = [](const QString& codigo, const QString& a1, const QString& a2) {
            QString descripcion;
            if (!DMCorvanta->DescripcionArticulo(codigo, descripcion))
                return false;
            return (a1.isEmpty() && a2.isEmpty()) || DMCorvanta->ExisteArticuloSucursal(codigo, a1, a2, gSucursal);
        };
        c.existeComponente = [](const QString& k, const QString& comp, const QString& a1, const QString& a2) {
            return DMCorvanta->ExisteComponente(k, comp, a1, a2);
        };
        c.usaBascula = [](const QString& a) { return DMCorvanta->UsaBascula(a); };
        RenglonComponente r{articulo,
                            Separador(),
                            componente,
                            d.FieldByName("cod_compo_atributo1").AsString(),
                            d.FieldByName("cod_compo_atributo2").AsString(),
                            d.FieldByName("cantidad").AsFloat(),
                            inserta};
        const ResultadoRenglon res = ValidaComponente(r, c);
        if (!res.ok)
            return Rehusa(dbgComponente, columnas, res, mensaje, columna);
        d.FieldByName("cod_componente").SetAsString(r.componente);
        d.FieldByName("cod_compo_atributo1").SetAsString(r.atributo1);
        d.FieldByName("cod_compo_atributo2").SetAsString(r.atributo2);
        d.FieldByName("precio").SetAsFloat(std::fabs(d.FieldByName("precio").AsFloat()));
        return true;
    };
    qryComponente->AlEscribir = [this](QChar op, const QVariantMap& r, QString&) {
        if (op == QLatin1Char('B')) {
            QString datos = "Articulo base: " + Texto(r, "cod_articulo_base") + "componente: " +
                            Texto(r, "cod_componente") + " " + "atributo1: " + Texto(r, "cod_compo_atributo1") + " " +
                            "atributo2: " + Texto(r, "cod_compo_atributo2");
            RegistraAuditoria(kFuncionModifica, gUsuario, QStringLiteral("B"), datos);
        }
        return true;
    };
    dbgComponente->AlEscribir = [this](QChar, const QVariantMap&) { MuestraTotalComponentes(); };
    connect(cmbTieneComponentes, &QComboBox::activated, this, [this] {
        HabilitaRejillas();
        if (dbgComponente->Editable())
            dbgComponente->setFocus();
    });
}

// --- suppliers ---------------------------------------------------------------------------

void TfrmCatArticulo::CreaRejillaProveedores()
{
    const QList<TRejillaDetalle::Columna> columnas{
        {"cod_provedor", "Provedor", 6, true, false,
         [](QString& v) { return ConsultaCatalogo(QStringLiteral("Proveedores"), QStringLiteral("provedores_maestro"), v); }},
        {"nombreproveedor", "Nombre", 40, false, true, {}},
        {"ultimo_costo", "Ultimo costo", 10, false, false, {}},
        {"estatus", "Estatus", 13, true, false, {}, {},
         {QStringLiteral("Agotado"), QStringLiteral("Baja"), QStringLiteral("Descontinuado"), QStringLiteral("Normal")}},
        {"cod_articulo_provedor", "Cod.Articulo", 8, true, false, {}},
    };
    dbgProveedores->Asigna(qryProveedores.get(), columnas);
    // the keys that move through the rows check the supplier typed first
    dbgProveedores->TeclasRevisanRenglon = true;
    dbgProveedores->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_articulo_base").SetAsString(CodigoArticulo());
        d.FieldByName("estatus").SetAsString(QStringLiteral("N"));
    };
    dbgProveedores->Valida = [this, columnas](data::DataSet& d, QString& mensaje, int& columna) {
        const QString estatus = EstatusProveedor(d.FieldByName("estatus").AsString());
        if (estatus != d.FieldByName("estatus").AsString())
            d.FieldByName("estatus").SetAsString(estatus);
        d.FieldByName("ultimo_costo").SetAsFloat(std::fabs(d.FieldByName("ultimo_costo").AsFloat()));
        ConsultasProveedor c;
        c.existeProveedor = [](const QString& p) { return DMCorvanta->ExisteProveedor(p); };
        c.existeProveedorArticulo = [](const QString& p, const QString& a) {
            return DMCorvanta->ExisteProveedorArticulo(p, a);
        };
        const ResultadoRenglon r =
            ValidaProveedor({CodigoArticulo(), d.FieldByName("cod_provedor").AsString(), estatus,
                             d.State() == data::DataSetState::Insert},
                            c);
        return r.ok || Rehusa(dbgProveedores, columnas, r, mensaje, columna);
    };
    qryProveedores->AlEscribir = [](QChar op, const QVariantMap& r, QString&) {
        const QString articulo = Texto(r, "cod_articulo_base"), proveedor = Texto(r, "cod_provedor");
        if (op == QLatin1Char('B')) {
            QString datos = "Provedor Articulo: " + articulo + " " + "provedor: " + proveedor;
            RegistraAuditoria(kFuncionModifica, gUsuario, QStringLiteral("B"), datos);
        }
        if (!proveedor.trimmed().isEmpty())
            DMComun->RegistraModificacion(QStringLiteral("prco"), articulo, proveedor,
                                          op == QLatin1Char('B') ? QStringLiteral("B") : QStringLiteral("A"),
                                          SucursalMatriz());
        return true;
    };
}

// --- variable prices -----------------------------------------------------------------------

void TfrmCatArticulo::CreaRejillaPreciosVariables()
{
    const auto atributo = [this](int eje) {
        return [this, eje](QString& v) {
            const QString definicion = Datos()->FieldByName(eje == 1 ? "cod_subcate1" : "cod_subcate2").AsString();
            if (definicion.trimmed().isEmpty())
                return false;
            return ConsultaCatalogo(eje == 1 ? tituloAtributo1_ : tituloAtributo2_, QStringLiteral("categorias_maestro"),
                                    v, definicion);
        };
    };
    const QList<TRejillaDetalle::Columna> columnas{
        {"cod_atributo1", "Atributo1", 6, true, false, atributo(1)},
        {"cod_atributo2", "Atributo2", 6, true, false, atributo(2)},
        {"sucursal", "Sucursal", 3, true, false,
         [](QString& v) { return ConsultaCatalogo(QStringLiteral("Sucursales"), QStringLiteral("sucursales"), v); }},
        {"num_cliente", "Cliente", 8, false, false,
         [](QString& v) {
             QString descripcion;
             return BuscaCatalogo(gIndiceBusquedaInicialClientes, QString(), QString(), QStringLiteral("Clientes"),
                                  QStringLiteral("clientes"), v, descripcion);
         }},
        {"num_grupo_clientes", "Grupo Clientes", 8, false, false,
         [](QString& v) {
             return ConsultaCatalogo(QStringLiteral("Grupos de Clientes"), QStringLiteral("clientes_grupos"), v);
         }},
        {"cantidad_minima", "Límite Inferior", 8, false, false, {}},
        {"cantidad_maxima", "Límite Superior", 8, false, false, {}},
        {"precio_venta", "Precio Venta", 10, false, false, {}},
        {"proximo_precio", "Próximo Precio", 10, false, false, {}},
        {"fecha_hora_nuevo_precio", "Fecha Inicio", 16, false, false, {}},
        {"cod_promocion", "Promoción", 6, true, false,
         [this](QString& v) {
             v = edtPromocion->text();
             return ConsultaCatalogo(QStringLiteral("Promociones"), QStringLiteral("promociones"), v);
         }},
    };
    dbgPrecioVariable->Asigna(qryPrecioVariable.get(), columnas);
    dbgPrecioVariable->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_articulo").SetAsString(CodigoArticulo());
        d.FieldByName("sucursal").SetAsString(gSucursal);
        d.FieldByName("num_cliente").SetAsInteger(0);
        d.FieldByName("suc_cliente").SetAsString(gSucursalClientes);
        d.FieldByName("num_grupo_clientes").SetAsInteger(0);
        for (const char* c : {"cantidad_minima", "cantidad_maxima", "precio_venta", "proximo_precio"})
            d.FieldByName(QString::fromLatin1(c)).SetAsFloat(0);
        d.FieldByName("fecha_hora_nuevo_precio").SetAsDateTime(AhoraReloj());
        d.FieldByName("cod_promocion").SetAsString(QString());
    };
    dbgPrecioVariable->Valida = [this, columnas](data::DataSet& d, QString& mensaje, int& columna) {
        for (const char* c : {"cantidad_minima", "cantidad_maxima", "precio_venta", "proximo_precio"})
            d.FieldByName(QString::fromLatin1(c)).SetAsFloat(std::fabs(d.FieldByName(QString::fromLatin1(c)).AsFloat()));
        for (const char* c : {"num_cliente", "num_grupo_clientes"})
            d.FieldByName(QString::fromLatin1(c)).SetAsInteger(std::abs(d.FieldByName(QString::fromLatin1(c)).AsInteger()));
        RenglonPrecioVariable r;
        r.articulo = CodigoArticulo();
        r.atributo1 = d.FieldByName("cod_atributo1").AsString().trimmed();
        r.atributo2 = d.FieldByName("cod_atributo2").AsString().trimmed();
        r.sucursal = d.FieldByName("sucursal").AsString().trimmed();
        r.promocion = d.FieldByName("cod_promocion").AsString().trimmed();
        r.cliente = d.FieldByName("num_cliente").AsInteger();
        r.grupo = d.FieldByName("num_grupo_clientes").AsInteger();
        r.cantidadMinima = d.FieldByName("cantidad_minima").AsFloat();
        r.cantidadMaxima = d.FieldByName("cantidad_maxima").AsFloat();
        r.precio = d.FieldByName("precio_venta").AsFloat();
        r.proximoPrecio = d.FieldByName("proximo_precio").AsFloat();
        r.insertando = d.State() == data::DataSetState::Insert;
        r.usaAtributo1 = !Datos()->FieldByName("cod_subcate1").AsString().trimmed().isEmpty();
        r.usaAtributo2 = !Datos()->FieldByName("cod_subcate2").AsString().trimmed().isEmpty();
        r.tituloAtributo1 = tituloAtributo1_;
        r.tituloAtributo2 = tituloAtributo2_;
        r.sucursalActual = gSucursal;
        r.clientesCentralizados = gClientesCentralizados;
        r.sucursalClientes = gSucursalClientes;
        ConsultasPrecioVariable c;
        c.existeArticuloSucursal = [](const QString& a, const QString& a1, const QString& a2, const QString& s) {
            return DMCorvanta->ExisteArticuloSucursal(a, a1, a2, s);
        };
        c.existeSucursal = [](const QString& s) { return DMCorvanta->ExisteSucursal(s); };
        c.existeCliente = [](int n, const QString& s) { return DMCorvanta->ExisteCliente(n, s); };
        c.existeGrupo = [](int g) { return DMCorvanta->ExisteGrupoClientes(QString::number(g)); };
        c.existePromocion = [](const QString& p) { return DMCorvanta->ExistePromocion(p); };
        c.existePrecio = [](const RenglonPrecioVariable& p) {
            return DMCorvanta->ExistePrecioVariable(p.articulo, p.atributo1, p.atributo2, p.sucursal, p.cliente,
                                                    p.grupo, p.cantidadMinima);
        };
        const ResultadoRenglon res = ValidaPrecioVariable(r, c);
        if (!res.ok)
            return Rehusa(dbgPrecioVariable, columnas, res, mensaje, columna);
        d.FieldByName("suc_cliente").SetAsString(r.sucCliente);
        return true;
    };
    qryPrecioVariable->AlEscribir = [](QChar op, const QVariantMap& r, QString&) {
        if (op == QLatin1Char('B')) {
            QString datos = "Precio Variable: " + Texto(r, "cod_articulo") + " " + "At1: " + Texto(r, "cod_atributo1") +
                            " " + "At2: " + Texto(r, "cod_atributo2") + " " + "Cli: " + Texto(r, "num_cliente") + " " +
                            "Grupo: " + Texto(r, "num_grupo_clientes") + " " + "C.Min: " + Texto(r, "cantidad_minima") +
                            " " + "C.MAx: " + Texto(r, "cantidad_maxima");
            RegistraAuditoria(kFuncionModifica, gUsuario, QStringLiteral("B"), datos);
        }
        return true;
    };
}

// --- serial numbers and substances --------------------------------------------------------

void TfrmCatArticulo::CreaRejillaSeries()
{
    const QList<TRejillaDetalle::Columna> columnas{
        {"numero_serie", "Número serie", 20, true, false, {}},
        {"id_venta", "Id. Venta", 8, false, true, {}},
        {"id_pedido", "Id. Pedido", 8, false, true, {}},
        {"disponible", "Disponible", 3, true, false, {}, {}, {QStringLiteral("S"), QStringLiteral("N")}},
        {"Proveedor", "Proveedor del Pedido", 30, false, true, {}},
        {"FechaPedido", "Fecha Pedido", 12, false, true, {}},
        {"num_pedimento", "Num. Pedimento", 20, true, false, {}},
        {"aduana", "Aduana", 30, false, false, {}},
        {"fecha_entrada", "Fecha Entrada", 12, false, false, {}},
        {"info_adicional", "Informacion Adicional", 30, false, false, {}},
    };
    dbgSeries->Asigna(qrySeries.get(), columnas);
    // Enter ends a row at its entry date: the additional information is reached by hand
    dbgSeries->SecuenciaEnter = [] { return QList<int>{0, 3, 6, 7, 8}; };
    dbgSeries->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_articulo").SetAsString(CodigoArticulo());
        d.FieldByName("numero_serie").SetAsString(QString());
        d.FieldByName("id_venta").SetAsInteger(0);
        d.FieldByName("id_pedido").SetAsInteger(0);
        d.FieldByName("disponible").SetAsString(QStringLiteral("S"));
        d.FieldByName("fecha_entrada").SetAsDateTime(QDateTime(HoyReloj(), QTime(0, 0)));
    };
    dbgSeries->Valida = [this, columnas](data::DataSet& d, QString& mensaje, int& columna) {
        const ResultadoRenglon r = ValidaSerie(
            {CodigoArticulo(), d.FieldByName("numero_serie").AsString(), d.FieldByName("disponible").AsString(),
             d.State() == data::DataSetState::Insert},
            [](const QString& a, const QString& s) { return DMCorvanta->ExisteSerie(a, s); });
        return r.ok || Rehusa(dbgSeries, columnas, r, mensaje, columna);
    };
    // the movements that brought in and took the current serial number
    QrySerieEntradas = std::make_unique<data::Query>(DMComun->Conexion0());
    QrySerieEntradas->SetName(QStringLiteral("QrySerieEntradas"));
    QrySerieEntradas->AddField(QStringLiteral("NombreCliente"), data::FieldType::String, 60,
                               data::FieldKind::Calculated);
    QrySerieEntradas->OnCalcFields = [](data::DataSet& d) {
        QString nombre;
        if (d.FieldByName("num_cliente").AsInteger() > 0)
            DMCorvanta->NombreCliente(d.FieldByName("num_cliente").AsString(),
                                      d.FieldByName("sucursal_cliente").AsString(), nombre);
        d.FieldByName("NombreCliente").SetAsString(nombre);
    };
    qrySeries->AfterScroll = [this](data::DataSet& d) {
        const int pedido = d.IsEmpty() ? 0 : d.FieldByName("id_pedido").AsInteger();
        const int venta = d.IsEmpty() ? 0 : d.FieldByName("id_venta").AsInteger();
        data::Query& q = *QrySerieEntradas;
        const QString vacia = QStringLiteral("SELECT * FROM movimientos_maestro WHERE id_movimiento = -1");
        if (pedido <= 0 && venta <= 0 && q.Active() && q.SQL() == vacia)
            return;   // already the empty list
        q.Close();
        q.ClearParams();
        if (pedido <= 0 && venta <= 0) {
            q.SetSQL(vacia);
        } else {
            q.SetSQL(QStringLiteral("SELECT * FROM movimientos_maestro  WHERE id_movimiento = :pedido or "
                                    "id_movimiento = :venta"));
            q.SetParam(QStringLiteral("pedido"), pedido);
            q.SetParam(QStringLiteral("venta"), venta);
        }
        q.Open();
    };
    auto* entradas = new QTableView;
    entradas->setObjectName("DBGridSeriesEntradas");
    entradas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new data::DataSetModel(QrySerieEntradas.get(), entradas);
    QList<data::DataSetModel::Column> cols;
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"id_movimiento", "Id.Movimiento"}, {"fecha_hora_movim", "Fecha Movimiento"}, {"num_documento", "Ticket"},
             {"num_factura", "Factura"}, {"cod_movimiento", "Cod. Movim."}, {"total_movimiento", "Importe"},
             {"num_cliente", "Cliente"}, {"NombreCliente", "Nombre Cliente"}}) {
        data::DataSetModel::Column c;
        c.field = QString::fromLatin1(campo);
        c.title = QString::fromUtf8(titulo);
        c.readOnly = true;
        cols << c;
    }
    modelo->SetColumns(cols);
    modelo->SetReadOnly(true);
    entradas->setModel(modelo);
    entradas->setMaximumHeight(120);
    if (auto* v = qobject_cast<QVBoxLayout*>(TabSerie->layout()))
        v->insertWidget(qMax(0, v->count() - 1), entradas);
    qrySeries->AfterScroll(*qrySeries);

    qrySeries->AlEscribir = [](QChar op, const QVariantMap& r, QString&) {
        if (op == QLatin1Char('B')) {
            QString datos = "Serie: " + Texto(r, "numero_serie") + " de articulo: " + Texto(r, "cod_articulo") +
                            " eliminada";
            RegistraAuditoria(kFuncionModifica, gUsuario, QStringLiteral("B"), datos);
        }
        return true;
    };
}

void TfrmCatArticulo::CreaRejillaGenericos()
{
    const QList<TRejillaDetalle::Columna> columnas{
        {"codigo_sustancia", "Código", 10, true, false,
         [](QString& v) {
             return ConsultaCatalogo(QStringLiteral("Sustancias Activas"), QStringLiteral("sustancias_activas"), v);
         }},
        {"NombreSustancia", "Nombre Sustancia Activa", 40, false, true, {}},
        {"cantidad", "Cantidad", 8, false, false, {}},
        {"unidades", "Unidad", 10, false, false, {}},
    };
    dbgGenericos->Asigna(qryGenericos.get(), columnas);
    dbgGenericos->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_articulo").SetAsString(CodigoArticulo());
    };
    dbgGenericos->Valida = [this, columnas](data::DataSet& d, QString& mensaje, int& columna) {
        d.FieldByName("cantidad").SetAsFloat(std::fabs(d.FieldByName("cantidad").AsFloat()));
        ConsultasSustancia c;
        c.existeSustancia = [](const QString& s) {
            QString nombre;
            return DMCorvanta->NombreSustancia(s, nombre);
        };
        c.existeSustanciaArticulo = [](const QString& s, const QString& a) {
            return DMCorvanta->ExisteSustanciaArticulo(s, a);
        };
        const ResultadoRenglon r = ValidaSustancia(
            {CodigoArticulo(), d.FieldByName("codigo_sustancia").AsString(), d.State() == data::DataSetState::Insert}, c);
        return r.ok || Rehusa(dbgGenericos, columnas, r, mensaje, columna);
    };
}
