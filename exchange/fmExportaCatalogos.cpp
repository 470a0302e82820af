#include "exchange/fmExportaCatalogos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnExcepciones.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnFormasExporta.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

struct ItemCatalogo {
    const char* item;
    int funcion;
};

const ItemCatalogo kItems[] = {
    {"Generales", 652}, {"Definición de Categorías", 600}, {"Categorías", 602}, {"Artículos", 604},
    {"Clientes", 606}, {"Clientes Grupos", 608}, {"Usuarios", 610}, {"Usuarios Grupos", 612},
    {"Usuarios Derechos", 614}, {"Usuarios Funciones", 616}, {"Promociones", 618}, {"Forma de Pago", 620},
    {"Proveedores", 622}, {"Proveedores Costos", 626}, {"Tipos Movimiento", 628}, {"Sucursales", 640},
    {"Impuestos", 644}, {"Impresoras", 646}, {"Motivos Devolución", 648}, {"Cuentas Contables", 650},
    {"Corridas", 654}, {"Excepciones Importación", 656}, {"Importaciones automáticas", 665},
    {"Concentrador Procesos", 669}, {"Sustancias activas", 661}, {"Doctores", 667},
    {"Monederos clientes", 671},
};

} // namespace

int TfrmExportaCatalogos::FuncionSeguridad(const QString& item)
{
    for (const ItemCatalogo& i : kItems)
        if (item == QString::fromUtf8(i.item))
            return i.funcion;
    return 0;
}

TfrmExportaCatalogos::TfrmExportaCatalogos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExportaCatalogos"));
    setWindowTitle(QStringLiteral("Exporta Datos"));
    auto* layout = new QVBoxLayout(this);
    rdgSeleccionArchivos = GrupoExporta(this, "rdgSeleccionArchivos", QStringLiteral(" Selección de Catálogos"), {}, -1);
    rdgSeleccionArchivos->FijaColumnas(3);
    layout->addWidget(rdgSeleccionArchivos);

    grbFiltros = new QGroupBox(QStringLiteral(" Filtros "), this);
    grbFiltros->setObjectName(QStringLiteral("grbFiltros"));
    auto* filtros = new QGridLayout(grbFiltros);
    rgpClasificacion = GrupoExporta(grbFiltros, "rgpClasificacion", QString(), {}, -1);
    rgpClasificacion->FijaColumnas(4);
    filtros->addWidget(rgpClasificacion, 0, 0, 1, 4);
    cbxTodoClasificacion = new QCheckBox(QStringLiteral("Todos"), grbFiltros);
    cbxTodoClasificacion->setObjectName(QStringLiteral("cbxTodoClasificacion"));
    cbxTodoClasificacion->setChecked(true);
    chkModificados = new QCheckBox(QStringLiteral("Solamente modificados"), grbFiltros);
    chkModificados->setObjectName(QStringLiteral("chkModificados"));
    chbExportaPlano = new QCheckBox(QStringLiteral("Generar archivo en una sola pestaña"), grbFiltros);
    chbExportaPlano->setObjectName(QStringLiteral("chbExportaPlano"));
    btnExcepciones = new QPushButton(QStringLiteral("Excepciones"), grbFiltros);
    btnExcepciones->setObjectName(QStringLiteral("btnExcepciones"));
    filtros->addWidget(cbxTodoClasificacion, 1, 0);
    filtros->addWidget(chkModificados, 1, 1);
    filtros->addWidget(chbExportaPlano, 1, 2);
    filtros->addWidget(btnExcepciones, 1, 3);
    lblInicial = new QLabel(QStringLiteral("Registro Inicial:"), grbFiltros);
    lblFinal = new QLabel(QStringLiteral("Registro Final:"), grbFiltros);
    edtClasificacionIni = new QLineEdit(grbFiltros);
    edtClasificacionIni->setObjectName(QStringLiteral("edtClasificacionIni"));
    edtClasificacionFin = new QLineEdit(grbFiltros);
    edtClasificacionFin->setObjectName(QStringLiteral("edtClasificacionFin"));
    for (QLineEdit* e : {edtClasificacionIni, edtClasificacionFin}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int cursor = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(cursor);
        });
    }
    filtros->addWidget(lblInicial, 2, 0);
    filtros->addWidget(edtClasificacionIni, 2, 1, 1, 3);
    filtros->addWidget(lblFinal, 3, 0);
    filtros->addWidget(edtClasificacionFin, 3, 1, 1, 3);
    layout->addWidget(grbFiltros);

    auto* fila = new QHBoxLayout;
    rdgOperacion = GrupoExporta(this, "rdgOperacion", QStringLiteral(" Operación "),
                         {QStringLiteral("Altas / Cambios"), QStringLiteral("Bajas")}, 0);
    fila->addWidget(rdgOperacion);
    grbSucursales = new QGroupBox(QStringLiteral(" Sucursales"), this);
    grbSucursales->setObjectName(QStringLiteral("grbSucursales"));
    auto* sucursales = new QGridLayout(grbSucursales);
    lblOrigen = new QLabel(QStringLiteral("Origen:"), grbSucursales);
    lblDestino = new QLabel(QStringLiteral("Destino:"), grbSucursales);
    cmbSucursalOrigen = new QComboBox(grbSucursales);
    cmbSucursalOrigen->setObjectName(QStringLiteral("cmbSucursalOrigen"));
    cmbSucursalDestino = new QComboBox(grbSucursales);
    cmbSucursalDestino->setObjectName(QStringLiteral("cmbSucursalDestino"));
    sucursales->addWidget(lblOrigen, 0, 0);
    sucursales->addWidget(cmbSucursalOrigen, 0, 1);
    sucursales->addWidget(lblDestino, 1, 0);
    sucursales->addWidget(cmbSucursalDestino, 1, 1);
    fila->addWidget(grbSucursales);
    layout->addLayout(fila);

    OpcionesExporta(*this, *layout, rdgAppend, rdgFormatoExporta, btnExporta, btnSalir);

    connect(rdgSeleccionArchivos, &TGrupoRadio::Click, this, [this](int) { rdgSeleccionArchivosClick(); });
    connect(rgpClasificacion, &TGrupoRadio::Click, this, [this](int) { rgpClasificacionClick(); });
    connect(cbxTodoClasificacion, &QCheckBox::clicked, this, [this] { cbxTodoClasificacionClick(); });
    connect(btnExcepciones, &QPushButton::clicked, this, [] { MuestraExcepciones(); });
    connect(btnExporta, &QPushButton::clicked, this, [this] { btnExportaClick(); });
}

void TfrmExportaCatalogos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

QString TfrmExportaCatalogos::Item() const { return rdgSeleccionArchivos->ItemSeleccionado(); }

void TfrmExportaCatalogos::FormShow()
{
    QStringList items;
    for (const ItemCatalogo& i : kItems) {
        const QString item = QString::fromUtf8(i.item);
        if (item == QLatin1String("Concentrador Procesos") && gEnlaceConcentrador <= 0)
            continue;
        if (item == QLatin1String("Sustancias activas") && !gEsFarmacia)
            continue;
        if (item == QLatin1String("Doctores") && !(gEsFarmacia && DMComun && DMComun->EsPerfil027()))
            continue;
        if (item == QLatin1String("Monederos clientes") && !gUsaMonedero)
            continue;
        items << item;
    }
    rdgSeleccionArchivos->FijaItems(items);
    gSucursalDestino.clear();
    grbSucursales->hide();
    chkModificados->hide();
    chbExportaPlano->hide();
    rgpClasificacion->setEnabled(false);
    btnExcepciones->setEnabled(false);
    btnExporta->setEnabled(false);
    edtClasificacionIni->clear();
    edtClasificacionFin->clear();
    QStringList clasificaciones{QStringLiteral("Articulo"), QStringLiteral("Proveedor")};
    if (DMComun) {
        data::Query q(DMComun->ADOConnectionCorvanta.get());
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  QStringLiteral("SELECT cod_definicion, descripcion FROM categorias_definicion WHERE cod_definicion >= ")
                                      + data::Quote("1") + QStringLiteral(" AND  cod_definicion <= ") + data::Quote("6")
                                      + QStringLiteral(" ORDER BY cod_definicion "),
                                  error))
            for (q.First(); !q.Eof(); q.Next())
                clasificaciones << q.FieldByName(QStringLiteral("descripcion")).AsString().trimmed();
    }
    rgpClasificacion->FijaItems(clasificaciones);
    rgpClasificacion->FijaItemIndex(0);
    cbxTodoClasificacionClick();
    OrdenaTabVisual(*this);
    rdgSeleccionArchivos->setFocus();
}

void TfrmExportaCatalogos::cbxTodoClasificacionClick()
{
    const bool todos = cbxTodoClasificacion->isChecked();
    edtClasificacionIni->setEnabled(!todos);
    edtClasificacionFin->setEnabled(!todos);
    if (!todos)
        edtClasificacionIni->setFocus();
    else if (Item() == QString::fromUtf8("Artículos"))
        LlenaRango();
}

void TfrmExportaCatalogos::rgpClasificacionClick()
{
    if (Item() == QString::fromUtf8("Artículos"))
        LlenaRango();
}

void TfrmExportaCatalogos::LlenaSucursales(bool casaMatriz)
{
    cmbSucursalOrigen->clear();
    cmbSucursalDestino->clear();
    if (casaMatriz)
        cmbSucursalDestino->addItem(QStringLiteral("Todas "));
    const QString matriz = DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()
                               ? DMComun->DataGenerales->FieldByName(QStringLiteral("sucursal_matriz")).AsString().trimmed()
                               : QString();
    const bool esMatriz = gSucursal.trimmed() == matriz;
    if (DMComun) {
        data::Query q(DMComun->ADOConnectionCorvanta.get());
        QString error;
        if (DMComun->AbreConsulta(true, true, q, QStringLiteral("select * from sucursales order by id_sucursal"), error))
            for (q.First(); !q.Eof(); q.Next()) {
                const QString id = q.FieldByName(QStringLiteral("id_sucursal")).AsString().trimmed();
                const QString texto = id + QLatin1Char(' ') + q.FieldByName(QStringLiteral("nombre")).AsString().trimmed();
                cmbSucursalDestino->addItem(texto);
                if (!casaMatriz || esMatriz || id == gSucursal.trimmed())
                    cmbSucursalOrigen->addItem(texto);
            }
    }
    for (int i = 0; i < cmbSucursalOrigen->count(); ++i)
        if (PrimeraPalabraExporta(cmbSucursalOrigen->itemText(i)) == gSucursal.trimmed())
            cmbSucursalOrigen->setCurrentIndex(i);
    if (casaMatriz) {
        cmbSucursalOrigen->setEnabled(esMatriz);
        cmbSucursalDestino->setCurrentIndex(0);
        cmbSucursalDestino->setEnabled(true);
        cmbSucursalDestino->setVisible(true);
        lblDestino->setVisible(true);
    } else {
        cmbSucursalOrigen->setEnabled(true);
        for (int i = 0; i < cmbSucursalDestino->count(); ++i)
            if (PrimeraPalabraExporta(cmbSucursalDestino->itemText(i)) == gSucursal.trimmed())
                cmbSucursalDestino->setCurrentIndex(i);
        cmbSucursalDestino->setVisible(false);
        lblDestino->setVisible(false);
    }
    grbSucursales->show();
}

void TfrmExportaCatalogos::LlenaRango()
{
    QLineEdit& a = *edtClasificacionIni;
    QLineEdit& b = *edtClasificacionFin;
    const QString item = Item();
    if (item == QLatin1String("Generales")) {
        QString autoinc;
        if (DMComun) {
            data::Query q(DMComun->ADOConnectionCorvanta.get());
            QString error;
            if (DMComun->AbreConsulta(true, true, q, QStringLiteral("SELECT * FROM generales"), error) && !q.IsEmpty())
                autoinc = q.FieldByName(QStringLiteral("autoinc")).AsString();
        }
        a.setText(autoinc);
        b.setText(autoinc);
    } else if (item == QString::fromUtf8("Artículos")) {
        const int c = rgpClasificacion->ItemIndex();
        if (c <= 0)
            PrimerUltimoArticulo(a, b);
        else if (c == 1)
            PrimerUltimoProveedor(a, b);
        else
            PrimeraUltimaCategoria(c - 1, a, b);
    } else if (item == QLatin1String("Proveedores") || item == QLatin1String("Proveedores Costos"))
        PrimerUltimoProveedor(a, b);
    else if (item == QLatin1String("Promociones"))
        PrimerUltimoCatalogo("promociones", "cod_promocion", "descripcion", "cod_promocion", a, b);
    else if (item == QLatin1String("Clientes"))
        PrimerUltimoCatalogo("clientes", "numero_cliente", "nombre", "numero_cliente", a, b);
    else if (item == QString::fromUtf8("Excepciones Importación"))
        PrimerUltimoCatalogo("importacion_excepciones", "cod_provedor, id_categoria, cod_categoria", "", "cod_provedor", a, b);
    else if (item == QString::fromUtf8("Definición de Categorías"))
        PrimerUltimoCatalogo("categorias_definicion", "cod_definicion", "descripcion", "cod_definicion", a, b);
    else if (item == QString::fromUtf8("Categorías"))
        PrimerUltimoCatalogo("categorias_maestro", "cod_definicion, cod_categoria", "descripcion", "cod_definicion", a, b);
    else if (item == QLatin1String("Clientes Grupos"))
        PrimerUltimoCatalogo("clientes_grupos", "num_grupo", "nombre", "num_grupo", a, b);
    else if (item == QLatin1String("Usuarios"))
        PrimerUltimoCatalogo("fun_usuarios", "clave_usuario", "nombre", "clave_usuario", a, b);
    else if (item == QLatin1String("Usuarios Grupos"))
        PrimerUltimoCatalogo("fun_grupos", "clave_grupo", "descripcion", "clave_grupo", a, b);
    else if (item == QLatin1String("Usuarios Derechos"))
        PrimerUltimoCatalogo("fun_derechos", "grupo_usuario, clave, funcion", "", "grupo_usuario", a, b);
    else if (item == QLatin1String("Usuarios Funciones"))
        PrimerUltimoCatalogo("fun_funciones", "id_funcion", "descripcion", "id_funcion", a, b);
    else if (item == QLatin1String("Forma de Pago"))
        PrimerUltimoCatalogo("pagos", "cod_pago", "descripcion", "cod_pago", a, b);
    else if (item == QLatin1String("Tipos Movimiento"))
        PrimerUltimoCatalogo("movimientos_tipos", "codigo_movimiento", "descripcion", "codigo_movimiento", a, b);
    else if (item == QLatin1String("Sucursales"))
        PrimerUltimoCatalogo("sucursales", "id_sucursal", "nombre", "id_sucursal", a, b);
    else if (item == QLatin1String("Impuestos"))
        PrimerUltimoCatalogo("impuestos", "cod_impuesto", "descripcion", "cod_impuesto", a, b);
    else if (item == QLatin1String("Impresoras"))
        PrimerUltimoCatalogo("impresoras", "id_impresora", "nombre", "id_impresora", a, b);
    else if (item == QString::fromUtf8("Motivos Devolución"))
        PrimerUltimoCatalogo("motivos_devolucion", "cod_motivo", "descripcion", "cod_motivo", a, b);
    else if (item == QLatin1String("Cuentas Contables"))
        PrimerUltimoCatalogo("cuentas_contables", "cuenta_poliza", "descripcion", "cuenta_poliza", a, b);
    else if (item == QLatin1String("Corridas"))
        PrimerUltimoCatalogo("categorias_corridas_maestro", "cod_corrida", "descripcion", "cod_corrida", a, b);
    else if (item == QLatin1String("Sustancias activas"))
        PrimerUltimoCatalogo("sustancias_activas", "codigo_sustancia", "nombre_sustancia", "codigo_sustancia", a, b);
    else if (item == QLatin1String("Doctores"))
        PrimerUltimoCatalogo("doctores", "cedula", "nombre", "cedula", a, b);
    else if (item == QString::fromUtf8("Importaciones automáticas"))
        PrimerUltimoCatalogo("importacion_automatica", "id_proceso", "tabla", "id_proceso", a, b);
    else if (item == QLatin1String("Concentrador Procesos"))
        PrimerUltimoCatalogo("concentrador_procesos", "tabla", "", "tabla", a, b);
    else if (item == QLatin1String("Monederos clientes"))
        PrimerUltimoCatalogo("clientes_monedero", "id_tarjeta", "", "id_tarjeta", a, b);
}

void TfrmExportaCatalogos::rdgSeleccionArchivosClick()
{
    const QString item = Item();
    rdgOperacion->setEnabled(true);
    rdgAppend->setEnabled(true);
    grbFiltros->setEnabled(true);
    grbSucursales->hide();
    chkModificados->hide();
    chbExportaPlano->hide();
    rgpClasificacion->setEnabled(false);
    btnExcepciones->setEnabled(false);
    cbxTodoClasificacion->setEnabled(true);
    edtClasificacionIni->setEnabled(!cbxTodoClasificacion->isChecked());
    edtClasificacionFin->setEnabled(!cbxTodoClasificacion->isChecked());
    if (FuncionSeguridad(item) == 0) {
        MuestraAviso(false, false, QStringLiteral("Proceso no implementado"));
        return;
    }
    const bool fija = item == QLatin1String("Generales") || item == QString::fromUtf8("Excepciones Importación");
    if (fija) {
        rdgOperacion->FijaItemIndex(0);
        rdgAppend->FijaItemIndex(1);
        rdgOperacion->setEnabled(false);
        rdgAppend->setEnabled(false);
    }
    if (item == QLatin1String("Generales")) {
        grbFiltros->setEnabled(false);
        cbxTodoClasificacion->setChecked(true);
    } else if (item == QString::fromUtf8("Artículos")) {
        chkModificados->show();
        chbExportaPlano->show();
        rgpClasificacion->setEnabled(true);
        btnExcepciones->setEnabled(true);
        LlenaSucursales(true);
    } else if (item == QLatin1String("Promociones")) {
        LlenaSucursales(true);
    } else if (item == QLatin1String("Clientes")) {
        LlenaSucursales(false);
        chkModificados->show();
    }
    LlenaRango();
    btnExporta->setEnabled(true);
}

void TfrmExportaCatalogos::BuscaEnEdit(QLineEdit* edit)
{
    const QString item = Item();
    const QString texto = PrimeraPalabraExporta(edit->text());
    QString resultado = edit->text();
    auto catalogo = [&](const QString& tabla, const QString& titulo, bool soloClave = false) {
        QString codigo = texto, descripcion;
        if (BuscaCatalogo(0, QString(), QString(), titulo, tabla, codigo, descripcion))
            resultado = soloClave ? codigo : codigo + QStringLiteral("  ") + descripcion;
    };
    if (item == QString::fromUtf8("Definición de Categorías"))
        catalogo(QStringLiteral("categorias_definicion"), QStringLiteral("Definicion de Categorias"));
    else if (item == QString::fromUtf8("Categorías"))
        SeleccionaCategoria(0, QString(), edit->text(), QStringLiteral("Categorias"), resultado);
    else if (item == QString::fromUtf8("Artículos")) {
        const int c = rgpClasificacion->ItemIndex();
        if (c <= 0)
            SeleccionaArticulo(edit->text(), resultado);
        else if (c == 1)
            SeleccionaProveedor(edit->text(), resultado);
        else
            SeleccionaCategoria(0, QString::number(c - 1), edit->text(), rgpClasificacion->ItemSeleccionado(), resultado);
    } else if (item == QLatin1String("Clientes"))
        SeleccionaCliente(edit->text(), resultado);
    else if (item == QLatin1String("Proveedores") || item == QLatin1String("Proveedores Costos"))
        SeleccionaProveedor(edit->text(), resultado);
    else if (item == QLatin1String("Monederos clientes"))
        catalogo(QStringLiteral("clientes_monedero"), QStringLiteral("Monederos clientes"), true);
    else {
        static const QList<std::pair<const char*, std::pair<const char*, const char*>>> tablas{
            {"Clientes Grupos", {"clientes_grupos", "Grupos de Clientes"}},
            {"Usuarios", {"fun_usuarios", "Usuarios"}},
            {"Usuarios Grupos", {"fun_grupos", "Grupos de Usuarios"}},
            {"Usuarios Derechos", {"fun_derechos", "Derechos Usuarios"}},
            {"Usuarios Funciones", {"fun_funciones", "Funciones"}},
            {"Promociones", {"promociones", "Promociones"}},
            {"Forma de Pago", {"pagos", "Forma de Pago"}},
            {"Tipos Movimiento", {"movimientos_tipos", "Tipos de Movimiento"}},
            {"Sucursales", {"sucursales", "Sucursales"}},
            {"Impuestos", {"impuestos", "Impuestos"}},
            {"Impresoras", {"impresoras", "Impresoras"}},
            {"Motivos Devolución", {"motivos_devolucion", "Motivos Devolución"}},
            {"Cuentas Contables", {"cuentas_contables", "Cuentas Contables"}},
            {"Corridas", {"categorias_corridas_maestro", "Corridas"}},
            {"Excepciones Importación", {"importacion_excepciones", "Excepciones Importación Exportación"}},
            {"Sustancias activas", {"sustancias_activas", "Sustancias Activas"}},
            {"Doctores", {"doctores", "Doctores"}},
            {"Importaciones automáticas", {"importacion_automatica", "Importaciones Automáticas"}},
            {"Concentrador Procesos", {"concentrador_procesos", "Concentrador Procesos"}},
        };
        for (const auto& [nombre, datos] : tablas)
            if (item == QString::fromUtf8(nombre))
                catalogo(QLatin1String(datos.first), QString::fromUtf8(datos.second));
    }
    edit->setText(resultado);
}

bool TfrmExportaCatalogos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && (watched == edtClasificacionIni || watched == edtClasificacionFin)) {
        BuscaEnEdit(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmExportaCatalogos::btnExportaClick()
{
    gRegistrosExportados = 0;
    const QString item = Item();
    const bool permitido = TieneDerecho(gUsuario, FuncionSeguridad(item));
    if (frmMenuExporta)
        frmMenuExporta->MuestraUsuario();
    if (!permitido)
        return;
    gAgregarExportacion = rdgAppend->ItemIndex() == 0;
    gExcelExportacion = rdgFormatoExporta->ItemIndex() == 1;
    gSucursalDestino.clear();
    if (DMComun)
        DMComun->RecargaGenerales();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString op = rdgOperacion->ItemIndex() == 1 ? QStringLiteral("B") : QStringLiteral("A");
    const QString desde = PrimeraPalabraExporta(edtClasificacionIni->text());
    const QString hasta = PrimeraPalabraExporta(edtClasificacionFin->text());
    const bool agregar = gAgregarExportacion, excel = gExcelExportacion;
    const QString origen = PrimeraPalabraExporta(cmbSucursalOrigen->currentText());
    const QString destino = PrimeraPalabraExporta(cmbSucursalDestino->currentText());
    using Rutina = bool (*)(const QString&, const QString&, const QString&, bool, bool);
    static const QList<std::pair<const char*, Rutina>> rutinas{
        {"Generales", ExportaGenerales}, {"Definición de Categorías", ExportaDefCategorias},
        {"Categorías", ExportaCategorias}, {"Clientes Grupos", ExportaClientesGrupos},
        {"Usuarios", ExportaFunUsuarios}, {"Usuarios Grupos", ExportaFunGrupos},
        {"Usuarios Derechos", ExportaFunDerechos}, {"Usuarios Funciones", ExportaFunFunciones},
        {"Forma de Pago", ExportaPagos}, {"Proveedores", ExportaProveedores},
        {"Proveedores Costos", ExportaProveedoresCosto}, {"Tipos Movimiento", ExportaMovimientosTipo},
        {"Sucursales", ExportaSucursales}, {"Impuestos", ExportaImpuestos}, {"Impresoras", ExportaImpresoras},
        {"Motivos Devolución", ExportaMotivosDevolucion}, {"Cuentas Contables", ExportaCuentasContables},
        {"Corridas", ExportaCorridas}, {"Excepciones Importación", ExportaExcepcionesImportacion},
        {"Importaciones automáticas", ExportaImportacionAutomatica},
        {"Concentrador Procesos", ExportaConcentradorProcesos}, {"Sustancias activas", ExportaSustanciasActivas},
        {"Doctores", ExportaDoctores}, {"Monederos clientes", ExportaClientesMonedero},
    };
    bool hecho = false;
    if (item == QString::fromUtf8("Artículos")) {
        const int c = rgpClasificacion->ItemIndex();
        if (chbExportaPlano->isChecked())
            ExportaArticulosConcentrados(c, op, desde, hasta, origen, destino, agregar, excel, chkModificados->isChecked(), 0);
        else
            ExportaArticulos(c, op, desde, hasta, origen, destino, agregar, excel, chkModificados->isChecked(), 0);
        hecho = true;
    } else if (item == QLatin1String("Clientes")) {
        ExportaClientes(op, desde, hasta, origen, origen, agregar, excel, chkModificados->isChecked());
        hecho = true;
    } else if (item == QLatin1String("Promociones")) {
        ExportaPromociones(op, desde, hasta, origen, destino, agregar, excel);
        hecho = true;
    } else {
        for (const auto& [nombre, rutina] : rutinas)
            if (item == QString::fromUtf8(nombre)) {
                rutina(op, desde, hasta, agregar, excel);
                hecho = true;
            }
    }
    QApplication::restoreOverrideCursor();
    if (!hecho)
        MuestraAviso(false, false, QStringLiteral("Proceso no implementado"));
}
