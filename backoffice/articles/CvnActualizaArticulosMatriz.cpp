#include "backoffice/articles/CvnActualizaArticulosMatriz.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "backoffice/articles/CvnPreciosArticulo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTransaccion.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

QString PrimeraPalabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

QString Llave(const QString& a, const QString& x, const QString& y) { return a + QChar(1) + x + QChar(1) + y; }

} // namespace

QString FiltroArticulosMatriz(const QList<FiltroClasificacion>& filtros)
{
    QString sql;
    for (int i = 0; i < filtros.size(); ++i) {
        const FiltroClasificacion& f = filtros[i];
        const QString ini = data::Quote(PrimeraPalabra(f.inicial));
        const QString fin = data::Quote(PrimeraPalabra(f.final));
        sql += i == 0 ? QStringLiteral(" and ((") : QStringLiteral(" or (");
        if (f.id == QLatin1String("A")) {
            sql += "am.cod_articulo>=" + ini + " and am.cod_articulo<=" + fin + ")";
        } else if (f.id == QLatin1String("P")) {
            sql += "am.cod_provedor>=" + ini + " and am.cod_provedor<=" + fin + ") or (am.cod_articulo in (select " +
                   "cod_articulo_base from provedores_costos  where cod_provedor>=" + ini + " and cod_provedor<=" + fin +
                   "))";
        } else {
            // a category axis: only its digit reaches the column name
            const int eje = f.id.toInt();
            if (eje < 1 || eje > 6)
                return QStringLiteral(" and (1=0)");
            const QString columna = "am.cod_cate" + QString::number(eje);
            sql += columna + ">=" + ini + " and " + columna + "<=" + fin + ")";
        }
    }
    if (!sql.isEmpty())
        sql += QLatin1Char(')');
    return sql;
}

bool CopiaArticulosSucursales(data::Connection& conexion, const CopiaSucursales& copia,
                              const std::function<void(int, int)>& avance, ResultadoCopiaSucursales& resultado)
{
    resultado = {};
    const QString filtro = FiltroArticulosMatriz(copia.filtros);
    const QString prefijo = PrefijoFormatoFecha(static_cast<int>(TipoBase()));
    data::Query renglones(&conexion);
    renglones.SetSQL(prefijo +
                     " SELECT ae.cod_articulo,cod_atributo1,cod_atributo2,ae.sucursal,precio_venta,ae.cod_promocion,"
                     "ae.cod_barras FROM articulos_existencias ae, articulos_maestro am WHERE ae.cod_articulo = "
                     "am.cod_articulo and ae.sucursal=" + data::Quote(copia.origen) + filtro +
                     " ORDER BY ae.cod_articulo, cod_atributo1, cod_atributo2");
    if (!renglones.Open()) {
        resultado.primerError = renglones.LastError();
        return false;
    }
    resultado.renglones = renglones.RecordCount();
    if (resultado.renglones == 0 || copia.destinos.isEmpty())
        return true;
    QStringList destinos;
    for (const QString& d : copia.destinos)
        destinos << data::Quote(d);
    const QString lista = destinos.join(QLatin1Char(','));
    // the rows the destinations already hold, read once
    QSet<QString> existentes;
    {
        data::Query q(&conexion);
        q.SetSQL("SELECT ae.cod_articulo, ae.cod_atributo1, ae.cod_atributo2, ae.sucursal FROM articulos_existencias ae "
                 "WHERE ae.sucursal IN (" + lista + ") AND ae.cod_articulo IN (SELECT am.cod_articulo FROM "
                 "articulos_maestro am WHERE 1=1" + filtro + ")");
        if (!q.Open()) {
            resultado.primerError = q.LastError();
            return false;
        }
        for (q.First(); !q.Eof(); q.Next())
            existentes.insert(Llave(q.FieldByName("cod_articulo").AsString(), q.FieldByName("cod_atributo1").AsString(),
                                    q.FieldByName("cod_atributo2").AsString()) +
                              QChar(2) + q.FieldByName("sucursal").AsString());
    }
    const auto ejecuta = [&conexion](const QString& sql, QString& error) {
        return EjecutaComando(conexion, sql, error);
    };
    struct Renglon {
        QString articulo, x, y, promocion, barras;
        double precio;
    };
    std::vector<Renglon> filas;
    filas.reserve(resultado.renglones);
    for (renglones.First(); !renglones.Eof(); renglones.Next())
        filas.push_back({renglones.FieldByName("cod_articulo").AsString(),
                         renglones.FieldByName("cod_atributo1").AsString(),
                         renglones.FieldByName("cod_atributo2").AsString(),
                         renglones.FieldByName("cod_promocion").AsString(),
                         renglones.FieldByName("cod_barras").AsString(),
                         renglones.FieldByName("precio_venta").AsFloat()});
    // the rows of each article: [first, past the last)
    std::vector<std::pair<int, int>> articulos;
    for (int i = 0; i < int(filas.size());) {
        int j = i + 1;
        while (j < int(filas.size()) && filas[j].articulo == filas[i].articulo)
            ++j;
        articulos.emplace_back(i, j);
        i = j;
    }
    resultado.articulos = int(articulos.size());
    // every row of one article; false at its first failing statement
    const auto copiaArticulo = [&](const std::pair<int, int>& rango, QString& error) {
        bool ok = true;
        for (int i = rango.first; i < rango.second; ++i) {
            if (avance && i % 10 == 0)
                avance(i, resultado.renglones);
            if (!ok)
                continue;
            const Renglon& r = filas[i];
            QStringList cambios;
            if (copia.promocion)
                cambios << " cod_promocion=" + data::Quote(r.promocion);
            if (copia.barras)
                cambios << " cod_barras=" + data::Quote(r.barras);
            if (copia.precio)
                cambios << " precio_venta=" + NumeroATextoSQL(r.precio);
            for (const QString& d : copia.destinos) {
                if (!ok || existentes.contains(Llave(r.articulo, r.x, r.y) + QChar(2) + d))
                    continue;
                ok = ejecuta("INSERT INTO articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,cod_barras,"
                             "sucursal,piezas_por_empaque,precio_venta,cod_promocion,minimo,reorden,loc_fisica1,"
                             "loc_fisica2) SELECT cod_articulo,cod_atributo1,cod_atributo2,cod_barras," +
                                 data::Quote(d) +
                                 ",piezas_por_empaque,precio_venta,cod_promocion,minimo,reorden,loc_fisica1,loc_fisica2"
                                 " FROM articulos_existencias AS articulos_existencias_1 WHERE (cod_articulo=" +
                                 data::Quote(r.articulo) + ") AND   (cod_atributo1=" + data::Quote(r.x) +
                                 ") AND   (cod_atributo2=" + data::Quote(r.y) + ") AND   (sucursal= " +
                                 data::Quote(copia.origen) + ")",
                             error);
            }
            if (ok && !cambios.isEmpty())
                ok = ejecuta("UPDATE articulos_existencias set" + cambios.join(QLatin1Char(',')) +
                                 " WHERE cod_articulo=" + data::Quote(r.articulo) + " AND cod_atributo1=" +
                                 data::Quote(r.x) + " AND cod_atributo2=" + data::Quote(r.y) + " AND sucursal IN (" +
                                 lista + ")",
                             error);
        }
        if (ok)
            DMComun->RegistraArticuloModificado(filas[rango.first].articulo, QStringLiteral("A"));
        return ok;
    };
    // articles [desde, hasta) in one transaction, all of them or none
    const auto lote = [&](int desde, int hasta, QString& error) {
        bool ok = conexion.BeginTrans() || (error = conexion.LastError(), false);
        for (int k = desde; ok && k < hasta; ++k)
            ok = copiaArticulo(articulos[k], error);
        if (ok)
            ok = conexion.CommitTrans() || (error = conexion.LastError(), false);
        if (!ok)
            conexion.RollbackTrans();
        return ok;
    };
    // A commit per article costs more than its statements, so articles go in
    // batches. A batch that fails is undone and run again one article per
    // transaction: only the failing article is left as it was.
    constexpr int kArticulosPorLote = 200;
    for (int k = 0; k < int(articulos.size()); k += kArticulosPorLote) {
        const int hasta = std::min(k + kArticulosPorLote, int(articulos.size()));
        QString error;
        if (lote(k, hasta, error))
            continue;
        for (int a = k; a < hasta; ++a) {
            if (lote(a, a + 1, error))
                continue;
            ++resultado.fallidos;
            if (resultado.primerError.isEmpty())
                resultado.primerError = error;
        }
    }
    return true;
}

// --- the window ------------------------------------------------------------------------------

TfrmActualizaArticulosMatriz::TfrmActualizaArticulosMatriz(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmActualizaArticulosMatriz");
    setWindowTitle(QString::fromUtf8("Actualización de artìculos con sucursales"));
    auto* l = new QVBoxLayout(this);
    auto* sucursales = new QGridLayout;
    cmbSucursalOrigen = new QComboBox;
    cmbSucursalOrigen->setObjectName("cmbSucursalOrigen");
    grdSucDestino = new QTableWidget(0, 2);
    grdSucDestino->setObjectName("grdSucDestino");
    grdSucDestino->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nombre")});
    grdSucDestino->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSucDestino->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSucDestino->installEventFilter(this);
    sucursales->addWidget(new QLabel(QStringLiteral("Sucursal Origen")), 0, 0);
    sucursales->addWidget(cmbSucursalOrigen, 0, 1);
    sucursales->addWidget(new QLabel(QStringLiteral("Sucursal Destino")), 1, 0);
    sucursales->addWidget(grdSucDestino, 1, 1);
    l->addLayout(sucursales);

    auto* datos = new QHBoxLayout;
    chbPrecio = new QCheckBox(QStringLiteral("Precio Venta"));
    chbPrecio->setObjectName("chbPrecio");
    chbPromocion = new QCheckBox(QString::fromUtf8("Promoción"));
    chbPromocion->setObjectName("chbPromocion");
    chbBarras = new QCheckBox(QString::fromUtf8("Código Barras"));
    chbBarras->setObjectName("chbBarras");
    for (QCheckBox* c : {chbPrecio, chbPromocion, chbBarras}) {
        c->setChecked(true);
        datos->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { HabilitaActualizar(); });
    }
    l->addLayout(datos);

    auto* grupo = new QGroupBox(QStringLiteral("Procesar por"));
    auto* g = new QGridLayout(grupo);
    rgpClasificacion = new QButtonGroup(this);
    QStringList items{QString::fromUtf8("Artículo"), QStringLiteral("Proveedor")};
    for (int i = 1; i <= 6; ++i) {
        QString descripcion;
        if (DMCorvanta)
            DMCorvanta->DescripcionDefinicion(QString::number(i), descripcion);
        items << (descripcion.trimmed().isEmpty() ? QStringLiteral("Categoria%1").arg(i) : descripcion.trimmed());
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i]);
        r->setObjectName(QStringLiteral("rgpClasificacion%1").arg(i));
        rgpClasificacion->addButton(r, i);
        g->addWidget(r, i / 5, i % 5);
    }
    connect(rgpClasificacion, &QButtonGroup::idClicked, this, [this](int id) { ClasificacionElegida(id); });
    l->addWidget(grupo);
    auto* rango = new QHBoxLayout;
    cmbClasificacionIni = new QComboBox;
    cmbClasificacionIni->setObjectName("cmbClasificacionIni");
    cmbClasificacionFin = new QComboBox;
    cmbClasificacionFin->setObjectName("cmbClasificacionFin");
    for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin}) {
        c->setEditable(true);
        c->setMinimumContentsLength(20);
        c->installEventFilter(this);
    }
    chkTodos = new QCheckBox(QStringLiteral("Todos"));
    chkTodos->setObjectName("chkTodos");
    btnAgregarFiltro = new QPushButton(QStringLiteral("Agregar Filtro"));
    btnAgregarFiltro->setObjectName("btnAgregarFiltro");
    btnAgregarFiltro->setAutoDefault(false);
    rango->addWidget(new QLabel(QStringLiteral("Inicial:")));
    rango->addWidget(cmbClasificacionIni);
    rango->addWidget(new QLabel(QStringLiteral("Final:")));
    rango->addWidget(cmbClasificacionFin);
    rango->addWidget(chkTodos);
    rango->addWidget(btnAgregarFiltro);
    l->addLayout(rango);
    connect(chkTodos, &QCheckBox::toggled, this, [this](bool todos) {
        cmbClasificacionIni->setEnabled(!todos);
        cmbClasificacionFin->setEnabled(!todos);
        if (!todos)
            cmbClasificacionIni->setFocus();
    });
    connect(btnAgregarFiltro, &QPushButton::clicked, this, [this] { AgregaFiltro(); });
    grdFiltros = new QTableWidget(0, 3);
    grdFiltros->setObjectName("grdFiltros");
    grdFiltros->setHorizontalHeaderLabels({QStringLiteral("Filtro"), QStringLiteral("Inicial"), QStringLiteral("Final")});
    grdFiltros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFiltros->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFiltros->installEventFilter(this);
    l->addWidget(grdFiltros);
    auto* botones = new QHBoxLayout;
    btnActualizar = new QPushButton(QStringLiteral("&Actualizar"));
    btnActualizar->setObjectName("btnActualizar");
    btnActualizar->setAutoDefault(false);
    btnSalir = new QPushButton(QStringLiteral("&Salir"));
    btnSalir->setObjectName("btnSalir");
    btnSalir->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(btnActualizar);
    botones->addWidget(btnSalir);
    l->addLayout(botones);
    StBarCat = new QStatusBar;
    StBarCat->setObjectName("StBarCat");
    StBarCat->setSizeGripEnabled(false);
    l->addWidget(StBarCat);
    connect(btnActualizar, &QPushButton::clicked, this, [this] { Actualiza(); });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbSucursalOrigen, &QComboBox::currentIndexChanged, this, [this] { LlenaDestinos(); });

    chkTodos->setChecked(true);
    cmbClasificacionIni->setEnabled(false);
    cmbClasificacionFin->setEnabled(false);
    rgpClasificacion->button(0)->setChecked(true);
    LlenaSucursales();
    ClasificacionElegida(0);
    HabilitaActualizar();
}

void TfrmActualizaArticulosMatriz::LlenaSucursales()
{
    cmbSucursalOrigen->blockSignals(true);
    cmbSucursalOrigen->clear();
    data::Query q(DMComun->Conexion0());
    q.SetSQL("SELECT * FROM sucursales  WHERE servidor<>'' AND base_datos<>'' AND usuario<>'' AND provider<>'' "
             "order by id_sucursal");
    if (!q.Open()) {
        cmbSucursalOrigen->blockSignals(false);
        ui::Message(q.LastError(), {}, ui::Icon::Error);
        return;
    }
    const QString matriz = DMComun->DataGenerales && DMComun->DataGenerales->Active()
                               ? DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed()
                               : QString();
    int elegida = -1;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString id = q.FieldByName("id_sucursal").AsString().trimmed();
        if (id == matriz)
            elegida = cmbSucursalOrigen->count();
        cmbSucursalOrigen->addItem(id.leftJustified(7, QLatin1Char(' ')) + q.FieldByName("nombre").AsString().trimmed());
    }
    cmbSucursalOrigen->setCurrentIndex(elegida);
    cmbSucursalOrigen->blockSignals(false);
    if (q.IsEmpty()) {
        ui::Message(QString::fromUtf8("No hay sucursales con datos de conexión para agregar"));
        return;
    }
    LlenaDestinos();
}

void TfrmActualizaArticulosMatriz::LlenaDestinos()
{
    grdSucDestino->setRowCount(0);
    const QString origen = PrimeraPalabra(cmbSucursalOrigen->currentText());
    for (int i = 0; i < cmbSucursalOrigen->count(); ++i) {
        const QString texto = cmbSucursalOrigen->itemText(i);
        const QString id = PrimeraPalabra(texto);
        if (id == origen)
            continue;
        const int fila = grdSucDestino->rowCount();
        grdSucDestino->insertRow(fila);
        grdSucDestino->setItem(fila, 0, new QTableWidgetItem(id));
        grdSucDestino->setItem(fila, 1, new QTableWidgetItem(texto.mid(7).trimmed()));
    }
    HabilitaActualizar();
}

void TfrmActualizaArticulosMatriz::ClasificacionElegida(int id)
{
    const data::Kind tipo = static_cast<data::Kind>(TipoBase());
    QString tabla, codigo, nombre, condicion;
    if (id == 0) {
        tabla = QStringLiteral("articulos_maestro");
        codigo = QStringLiteral("cod_articulo");
        nombre = QStringLiteral("descripcion_corta");
    } else if (id == 1) {
        tabla = QStringLiteral("provedores_maestro");
        codigo = QStringLiteral("cod_provedor");
        nombre = QStringLiteral("nombre");
    } else {
        tabla = QStringLiteral("categorias_maestro");
        codigo = QStringLiteral("cod_categoria");
        nombre = QStringLiteral("descripcion");
        condicion = " where cod_definicion=" + data::Quote(QString::number(id - 1));
    }
    const auto extremo = [&](const QString& orden) {
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select " + data::dialect::Top(tipo, 1) + codigo + ", " + nombre + " from " + tabla + condicion +
                 " order by " + codigo + orden + data::dialect::Limit(tipo, 1));
        if (!q.Open() || q.IsEmpty())
            return QString();
        return q.FieldByName(codigo).AsString().trimmed() + " " + q.FieldByName(nombre).AsString().trimmed();
    };
    cmbClasificacionIni->clear();
    cmbClasificacionIni->addItem(extremo(QString()));
    cmbClasificacionFin->clear();
    cmbClasificacionFin->addItem(extremo(QStringLiteral(" desc")));
    chkTodos->setEnabled(true);
}

void TfrmActualizaArticulosMatriz::AgregaFiltro()
{
    if (PrimeraPalabra(cmbClasificacionIni->currentText()).isEmpty()) {
        ui::Message(QStringLiteral("Falta definir el filtro inicial"));
        cmbClasificacionIni->setFocus();
        return;
    }
    if (PrimeraPalabra(cmbClasificacionFin->currentText()).isEmpty()) {
        ui::Message(QStringLiteral("Falta definir el filtro final"));
        cmbClasificacionFin->setFocus();
        return;
    }
    const int id = qMax(0, rgpClasificacion->checkedId());
    const QString clave = id == 0 ? QStringLiteral("A") : id == 1 ? QStringLiteral("P") : QString::number(id - 1);
    const int fila = grdFiltros->rowCount();
    grdFiltros->insertRow(fila);
    auto* filtro = new QTableWidgetItem(rgpClasificacion->button(id)->text());
    filtro->setData(Qt::UserRole, clave);
    grdFiltros->setItem(fila, 0, filtro);
    grdFiltros->setItem(fila, 1, new QTableWidgetItem(cmbClasificacionIni->currentText()));
    grdFiltros->setItem(fila, 2, new QTableWidgetItem(cmbClasificacionFin->currentText()));
    HabilitaActualizar();
}

void TfrmActualizaArticulosMatriz::HabilitaActualizar()
{
    if (!btnActualizar)
        return;
    btnActualizar->setEnabled(!corriendo_ && !PrimeraPalabra(cmbSucursalOrigen->currentText()).isEmpty() &&
                              grdFiltros->rowCount() > 0 && grdSucDestino->rowCount() > 0 &&
                              (chbPrecio->isChecked() || chbPromocion->isChecked() || chbBarras->isChecked()));
}

bool TfrmActualizaArticulosMatriz::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == cmbClasificacionIni || objeto == cmbClasificacionFin) {
        auto* combo = static_cast<QComboBox*>(objeto);
        if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)
            MuestraAyudaConsulta(*StBarCat, evento->type() == QEvent::FocusIn);
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
            !corriendo_) {
            BuscaRango(combo);
            return true;
        }
    }
    if ((objeto == grdSucDestino || objeto == grdFiltros) && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete && !corriendo_) {
        auto* t = static_cast<QTableWidget*>(objeto);
        if (t->currentRow() >= 0)
            t->removeRow(t->currentRow());
        HabilitaActualizar();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmActualizaArticulosMatriz::keyPressEvent(QKeyEvent* event)
{
    // a run is not left half-way
    if (corriendo_)
        return;
    QDialog::keyPressEvent(event);
}

void TfrmActualizaArticulosMatriz::Actualiza()
{
    if (corriendo_ || !btnActualizar->isEnabled())
        return;
    CopiaSucursales copia;
    copia.origen = PrimeraPalabra(cmbSucursalOrigen->currentText());
    for (int i = 0; i < grdSucDestino->rowCount(); ++i)
        copia.destinos << grdSucDestino->item(i, 0)->text();
    for (int i = 0; i < grdFiltros->rowCount(); ++i)
        copia.filtros.append({grdFiltros->item(i, 0)->data(Qt::UserRole).toString(), grdFiltros->item(i, 0)->text(),
                              grdFiltros->item(i, 1)->text(), grdFiltros->item(i, 2)->text()});
    copia.precio = chbPrecio->isChecked();
    copia.promocion = chbPromocion->isChecked();
    copia.barras = chbBarras->isChecked();
    corriendo_ = true;
    HabilitaActualizar();
    btnSalir->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ResultadoCopiaSucursales r;
    const bool leido = CopiaArticulosSucursales(*DMComun->Conexion0(), copia,
                                                [this](int fila, int total) {
                                                    setWindowTitle(QString::fromUtf8("Actualización de artìculos con sucursales") +
                                                                   " - Actualizando artículo " + QString::number(fila) +
                                                                   " de " + QString::number(total));
                                                    QCoreApplication::processEvents();
                                                },
                                                r);
    QGuiApplication::restoreOverrideCursor();
    setWindowTitle(QString::fromUtf8("Actualización de artìculos con sucursales"));
    corriendo_ = false;
    btnSalir->setEnabled(true);
    HabilitaActualizar();
    if (!leido) {
        ui::Message(r.primerError, {}, ui::Icon::Error);
        return;
    }
    if (r.renglones == 0) {
        ui::Message(QStringLiteral("No existe información con los datos seleccionados."));
        return;
    }
    if (r.fallidos > 0) {
        ui::Message("No se actualizaron " + QString::number(r.fallidos) + " artículos: " + r.primerError, {},
                    ui::Icon::Warning);
        return;
    }
    accept();
}

void TfrmActualizaArticulosMatriz::BuscaRango(QComboBox* combo)
{
    const int id = qMax(0, rgpClasificacion->checkedId());
    QString codigo = PrimeraPalabra(combo->currentText()), descripcion;
    if (id == 0) {
        if (!BuscaArticulo(false, codigo))
            return;
        if (DMCorvanta)
            DMCorvanta->DescripcionArticulo(codigo, descripcion);
    } else if (id == 1) {
        if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"), QStringLiteral("provedores_maestro"),
                           codigo, descripcion))
            return;
    } else {
        const QString definicion = QString::number(id - 1);
        QString titulo;
        if (DMCorvanta)
            DMCorvanta->DescripcionDefinicion(definicion, titulo);
        if (!BuscaCatalogo(0, definicion, QString(), titulo.trimmed(), QStringLiteral("categorias_maestro"), codigo,
                           descripcion))
            return;
    }
    combo->setEditText(codigo.trimmed() + " " + descripcion.trimmed());
}
