/*
 * Shows and edits the system-wide parameters in the table generales, and carries a change of the
 * operating branch into the other tables that store its code. The constructor builds the pages,
 * attaches the checks and opens the data; most boxes are bound to their fields, while the lists
 * and the hour are loaded by MuestraRegistro and written back by EscribeControlesNoLigados.
 * RehusaOperacion keeps the branch held before an edit, and DespuesDelRenglon compares it with the
 * saved one and calls RenumeraSucursal on the connection it is given. MuestraRegistro also records
 * in mostrados_ what five of the lists showed, so that a save writes only those the user moved.
 */
#include "backoffice/catalogs/CvnCatGeneral.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {
constexpr int kFuncionModifica = 203;
constexpr int kDecimalesCantidad = 3;   // the decimals of gFormatoCantidad
// Command timeout in force only while the branch is renumbered, in the unit SetCommandTimeout
// takes; the previous value is put back afterwards.
constexpr int kTiempoRenumeracion = 1200;
}

// One entry for each column to rewrite, so a table with two branch columns appears twice. Entries
// with the same stage text must stay together, since progress is reported when the text changes:
// these 37 updates give 13 reports. The size is fixed, so a new entry needs a larger number; a
// number larger than the list would leave entries with null names and produce a broken UPDATE.
const TRenumeraSucursal kRenumeraSucursal[37] = {
    {"Actualizando sucursal de articulos", "articulos_existencias", "sucursal"},
    {"Actualizando sucursal de articulos", "articulos_precios_variables", "sucursal"},
    {"Actualizando sucursal de articulos", "articulos_precios_variables", "suc_cliente"},
    {"Actualizando sucursal de cambios de precios", "cambios_costos_maestro", "sucursal"},
    {"Actualizando sucursal de cambios de precios", "cambios_costos_detalle", "sucursal"},
    {"Actualizando sucursal de clientes", "clientes", "sucursal"},
    {"Actualizando sucursal de clientes", "clientes_cobrar_detalle", "sucursal"},
    {"Actualizando sucursal de clientes", "clientes_cobrar_maestro", "sucursal"},
    {"Actualizando sucursal de clientes", "clientes_puntos", "sucursal_opera"},
    {"Actualizando sucursal de clientes", "pagos_restringidos_clientes", "suc_cliente"},
    {"Actualizando sucursal de conteos", "conteos_maestro", "sucursal"},
    {"Actualizando sucursal de conteos", "conteos_detalle", "sucursal"},
    {"Actualizando sucursal de cortes", "cortes_entregas", "sucursal"},
    {"Actualizando sucursal de cortes", "cortes_detalle", "sucursal"},
    {"Actualizando sucursal de cortes", "cortes_resumen", "sucursal"},
    {"Actualizando sucursal de movimientos", "movimientos_maestro", "sucursal"},
    {"Actualizando sucursal de movimientos", "movimientos_detalle", "sucursal"},
    {"Actualizando sucursal de movimientos", "movimientos_facturas", "sucursal"},
    {"Actualizando sucursal de movimientos", "plan_compras", "sucursal"},
    {"Actualizando sucursal de concentrador", "concentrador_procesos", "sucursal_origen"},
    {"Actualizando sucursal de concentrador", "concentrador_procesos", "sucursal_destino"},
    {"Actualizando sucursal de concentrador", "concentrador_modificados", "sucursal"},
    {"Actualizando sucursal de concentrador", "concentrador_modificados_movimientos", "sucursal"},
    {"Actualizando sucursal de concentrador", "concentrador_modificados_articulos", "sucursal"},
    {"Actualizando sucursal de concentrador", "concentrador_estatus", "sucursal_opera"},
    {"Actualizando sucursal de promociones", "importacion_excepciones", "sucursal"},
    {"Actualizando sucursal de promociones", "promociones_excepciones", "sucursal"},
    {"Actualizando sucursal de promociones", "promociones_fin_venta", "sucursal"},
    {"Actualizando sucursal de promociones", "promociones_fin_venta", "suc_cliente"},
    {"Actualizando sucursal de promociones", "promociones_otorgadas", "sucursal"},
    {"Actualizando sucursal de pedidos", "pedidos_maestro", "sucursal"},
    {"Actualizando sucursal de pedidos", "pedidos_detalle", "sucursal"},
    {"Actualizando sucursal de pedidos", "pedidos_atributos", "sucursal"},
    {"Actualizando sucursal de auditoria", "auditoria", "sucursal_operacion"},
    {"Actualizando sucursal de venta de mostrador", "mostrador_maestro", "suc_cliente"},
    {"Actualizando sucursal de cotizaciones", "cotiza_maestro", "suc_cliente"},
    {"Actualizando sucursal de ordenes", "ordenes_servicio", "suc_cliente"},
};

// Runs one UPDATE per table entry and stops at the first that fails, with the reason in error. It
// neither opens nor ends a transaction, so undoing the updates already made is up to the caller.
// The callback etapa may be empty, in which case nothing is reported.
bool RenumeraSucursal(data::Connection& conexion, const QString& anterior, const QString& nueva,
                      QString& error, const std::function<void(const QString&)>& etapa)
{
    const int tiempoAnterior = conexion.CommandTimeout();
    // Failing here leaves before any row has been touched.
    if (!conexion.SetCommandTimeout(kTiempoRenumeracion)) {
        error = conexion.LastError();
        return false;
    }
    bool ok = true;
    QString etapaActual;
    for (const TRenumeraSucursal& r : kRenumeraSucursal) {
        const QString texto = QString::fromLatin1(r.etapa);
        // Reports a stage only on its first entry: the three "articulos" updates in a row call
        // etapa once.
        if (texto != etapaActual && etapa) {
            etapaActual = texto;
            etapa(texto);
        }
        const QString columna = QString::fromLatin1(r.columna);
        // Only the two branch codes are quoted as values; table and column names come from the
        // constant list above. Going from 001 to 002, the entry for clientes gives UPDATE clientes
        // SET sucursal = '002' WHERE sucursal= '001'.
        QString sql = "UPDATE " + QString::fromLatin1(r.tabla) + " SET " + columna + " = " +
                      data::Quote(nueva) + " WHERE " + columna + "= " + data::Quote(anterior);
        // the variable prices of every customer's branch follow too
        if (columna == QLatin1String("suc_cliente") &&
            QLatin1String(r.tabla) == QLatin1String("articulos_precios_variables"))
            sql += " OR suc_cliente= " + data::Quote(QString());
        // The error text is copied before anything else is asked of the connection, then logged
        // with its statement. The loop is left with break, not return, so that the timeout below
        // is still restored.
        if (!conexion.Execute(sql)) {
            error = conexion.LastError();
            EscribeBitacora(error + " " + sql);
            ok = false;
            break;
        }
    }
    conexion.SetCommandTimeout(tiempoAnterior);
    return ok;
}

// --- the form -------------------------------------------------------------------------

namespace {

// The range checks, in their order: column, bounds, message, page, box.
struct Limite {
    const char* campo;
    // Both bounds are inclusive.
    qint64 minimo, maximo;
    // Held as UTF-8 because of its accents, and read back with fromUtf8; the other names in the
    // entry are plain Latin-1.
    const char* mensaje;
    const char* pagina;
    // Page and box are object names looked up with findChild. They must match the names given in
    // the constructor, or the check still refuses the value but cannot lead the user to it.
    const char* caja;
};
// Order matters twice: a save reports the first entry that fails, and the constructor refers to
// entries 1 (frecuencia_cambio_clave) and 6 (tope_aviso_recoleccion) by position. Add new entries
// at the end, or adjust those two numbers.
const Limite kTablaLimites[] = {
    {"dias_sin_depurar", 1, 10000, "Los dias sin depurar deben estar entre 1 y 10,000.", "tabGenerales",
     "edtDiasSinDepurar"},
    {"frecuencia_cambio_clave", 0, 32000,
     "Los días para cambiar las claves secretas deben estar entre 0 y 32,000", "tabGenerales",
     "edtFrecuenciaClave"},
    {"cantidad_minima", 0, 99999, "La cantidad mínima de artículos debe estar entre 0 y 99,999",
     "tabGenerales", "edtCantidadMinima"},
    {"cantidad_maxima", 0, 99999, "La cantidad máxima de artículos debe estar entre 0 y 99,999",
     "tabGenerales", "edtCantidadMaxima"},
    {"limite_precio_inferior", 0, 1000000, "El importe mínimo de artículos debe estar entre 0 y 1,000,000",
     "tabGenerales", "edtPrecioInferior"},
    {"limite_precio_superior", 0, 1000000, "El importe máximo de artículos debe estar entre 0 y 1,000,000",
     "tabGenerales", "edtPrecioSuperior"},
    {"tope_aviso_recoleccion", 0, 1000000, "El importe de recolección estar entre 0 y 1,000,000", "tabDinero",
     "edtTopeRecoleccion"},
    {"puntos_minimos", 0, 100000, "La cantidad de puntos a redimir debe estar entre 0 y 100,000.",
     "tabClienteFrecuente", "edtPuntosMinimos"},
    {"tiempo_validez_puntos_cf", 0, 50, "Los años para que caduquen los puntos debe estar entre 0 y 50.",
     "tabClienteFrecuente", "edtValidezPuntos"},
    {"segundos_desasigna_usuarios", 0, 36000,
     "Los segundos para desasignar usuarios deben estar entre 0 y 36,000.", "tabGenerales",
     "edtSegundosDesasigna"},
};
constexpr int kLimites = int(std::size(kTablaLimites));

} // namespace

bool TfrmCatGeneral::RevisaLimite(int i, QString& mensaje, QWidget*& control)
{
    const Limite& l = kTablaLimites[i];
    // compared as whole numbers
    const qint64 valor = qint64(Datos()->FieldByName(QString::fromLatin1(l.campo)).AsFloat());
    if (valor >= l.minimo && valor <= l.maximo)
        return true;
    mensaje = QString::fromUtf8(l.mensaje);
    // The page is switched first so that the box is visible by the time the caller gives it the
    // focus.
    if (auto* pagina = findChild<QWidget*>(QString::fromLatin1(l.pagina)))
        PageControl->setCurrentWidget(pagina);
    control = findChild<QWidget*>(QString::fromLatin1(l.caja));
    return false;
}

// The same check as on saving, run when a box is left; here the message is shown at once instead
// of being handed back to the base form.
bool TfrmCatGeneral::RevisaLimiteAlSalir(int i)
{
    QString mensaje;
    QWidget* control = nullptr;
    if (RevisaLimite(i, mensaje, control))
        return true;
    MuestraMensaje(mensaje);
    if (control)
        control->setFocus();
    // what was typed stays, selected, to be mended (the box the range
    // names may be another than the one left)
    if (auto* caja = qobject_cast<QLineEdit*>(control))
        caja->selectAll();
    return false;
}


namespace {

// The page has no parent until insertTab takes it over. The object name is what RevisaLimite
// searches for, so it must equal the page name in kTablaLimites.
QWidget* Pagina(const char* nombre)
{
    auto* w = new QWidget;
    w->setObjectName(nombre);
    return w;
}

} // namespace

// With digitos at zero or less the length stays free. The limit counts characters, not value: five
// characters let 99999 be typed into edtDiasSinDepurar, and the range check then refuses it for
// exceeding 10000.
QLineEdit* TfrmCatGeneral::Numero(const QString& nombre, const QString& campo, int digitos)
{
    QLineEdit* e = EditTexto(nombre, campo);
    if (digitos > 0)
        e->setMaxLength(digitos);
    return e;
}

// Controls are created first because the later steps find them by object name or use their
// pointers: the checks on leaving, the branch lists' event filter, the save rules and the first
// display of the record.
TfrmCatGeneral::TfrmCatGeneral(QWidget* parent)
    : TFrmCatalogo(parent)
{
    setObjectName("frmCatGeneral");
    setWindowTitle(QStringLiteral("Parámetros generales del sistema"));
    Tabla = QStringLiteral("generales");
    CamposLlave = {QStringLiteral("autoinc")};
    ConsultaBase = QStringLiteral("select * from generales");
    FuncionSeguridad = kFuncionModifica;
    FuncionAuditoria = kFuncionModifica;
    PageControl->setTabText(0, QStringLiteral("Empresa"));

    // --- Empresa
    AgregaRenglon(QStringLiteral("Razón social:"), EditTexto("edtNombreEmpresa", "nombre_empresa"));
    AgregaRenglon(QStringLiteral("Dirección:"), EditTexto("edtDireccion", "direccion_fiscal"));
    AgregaRenglon(QStringLiteral("Colonia:"), EditTexto("edtColonia", "colonia_fiscal"));
    AgregaRenglon(QStringLiteral("Ciudad:"), EditTexto("edtCiudad", "ciudad_fiscal"));
    AgregaRenglon(QStringLiteral("Delegación:"), EditTexto("edtDelegacion", "delegacion_fiscal"));
    AgregaRenglon(QStringLiteral("Código postal:"), EditTexto("edtCodigoPostal", "cod_postal_fiscal"));
    AgregaRenglon(QStringLiteral("Siglas RFC:"), EditMayusculas("edtSiglaRfc", "sigla_rfc", 5));
    AgregaRenglon(QStringLiteral("RFC:"), EditMayusculas("edtRfc", "rfc", 15));
    AgregaRenglon(QStringLiteral("Teléfono:"), EditTexto("edtTelefono", "telefono_empresa"));
    AgregaRenglon(QStringLiteral("Nombre comercial:"),
                  EditTexto("edtNombreComercial", "nombre_comercial"));
    // Both branch lists start empty here and get their entries from LlenaListas, once the data are
    // open.
    cmbSucursales = ListaPrefijo("cmbSucursales", {});
    cmbMatriz = ListaPrefijo("cmbMatriz", {});
    AgregaRenglon(QStringLiteral("Sucursal de la operación, Sucursal"), cmbSucursales);
    AgregaRenglon(QStringLiteral("Oficina matriz, Matriz"), cmbMatriz);

    // Adds a page just before TbShtGrid, so the pages keep the order in which they are created
    // here, and returns the form layout its rows go into.
    auto formulario = [this](QWidget* pagina, const QString& titulo) {
        PageControl->insertTab(PageControl->indexOf(TbShtGrid), pagina, titulo);
        auto* raiz = new QVBoxLayout(pagina);
        raiz->setContentsMargins(0, 0, 0, 0);
        // a page taller than the window scrolls
        auto* desplaza = new QScrollArea;
        // Without this the inner widget would keep its own size instead of following the width of
        // the page.
        desplaza->setWidgetResizable(true);
        auto* interior = new QWidget;
        auto* v = new QVBoxLayout(interior);
        auto* f = new QFormLayout;
        v->addLayout(f);
        // Takes up the spare height, so that a short page keeps its rows at the top.
        v->addStretch(1);
        desplaza->setWidget(interior);
        raiz->addWidget(desplaza);
        return f;
    };
    // Puts a titled box across a whole row of the given layout and returns the layout inside it.
    auto grupo = [](QFormLayout* f, const QString& titulo) {
        auto* g = new QGroupBox(titulo);
        auto* l = new QFormLayout(g);
        f->addRow(g);
        return l;
    };

    // --- Generales
    tabGenerales = Pagina("tabGenerales");
    QFormLayout* f = formulario(tabGenerales, QStringLiteral("Generales"));
    f->addRow(CasillaSN("chkVendeSinExistencia", QStringLiteral("Permite operar artículos sin existencia"),
                        "permite_vender_sin_existencia"));
    f->addRow(CasillaSN("chkMotivoDevolucion", QStringLiteral("Pedir motivo al hacer devoluciones"),
                        "pedir_motivo_devolucion"));
    f->addRow(CasillaSN("chkBascula", QStringLiteral("Hay articulos que utilizan bascula"),
                        "hay_articulos_usan_bascula"));
    f->addRow(QStringLiteral("Días a conservar datos sin depurar"),
              Numero("edtDiasSinDepurar", "dias_sin_depurar", 5));
    f->addRow(QStringLiteral("Dias para forzar cambio de claves secretas de usuarios"),
              Numero("edtFrecuenciaClave", "frecuencia_cambio_clave", 5));
    f->addRow(QStringLiteral("Días para sugerir compras de clientes"),
              Numero("edtDiasSugiere", "dias_sugiere_compras", 5));
    f->addRow(QStringLiteral("Intentos fallidos permitidos antes de bloquear claves secretas"),
              Numero("edtIntentosClave", "maximo_intentos_uso_clave", 2));
    f->addRow(QStringLiteral("Segundos para desasignar usuarios asignados"),
              Numero("edtSegundosDesasigna", "segundos_desasigna_usuarios", 6));
    // Chosen by position, not by text: the items must stay in the order ".", ",", ";", "-" used by
    // both MuestraRegistro and EscribeControlesNoLigados.
    cmbSeparadorArticulos = ListaPrefijo(
        "cmbSeparadorArticulos", {QStringLiteral("Punto"), QStringLiteral("Coma"),
                                  QStringLiteral("Punto y coma"), QString::fromUtf8("Guión")});
    f->addRow(QStringLiteral("Caracter separador de artículos y atributos"), cmbSeparadorArticulos);
    QFormLayout* g = grupo(f, QStringLiteral("Límites durante la venta"));
    g->addRow(QStringLiteral("Cantidad mínima de artículos:"), Numero("edtCantidadMinima", "cantidad_minima"));
    g->addRow(QStringLiteral("Cantidad máxima de artículos:"), Numero("edtCantidadMaxima", "cantidad_maxima"));
    // quantities, weighed ones too: shown with their grams, not as an amount
    for (const char* caja : {"edtCantidadMinima", "edtCantidadMaxima"})
        findChild<QLineEdit*>(QString::fromLatin1(caja))->setProperty("mascara", gFormatoCantidad);
    g->addRow(QStringLiteral("Importe mínimo de precio de artículos:"),
              Numero("edtPrecioInferior", "limite_precio_inferior"));
    g->addRow(QStringLiteral("Importe máximo de precio de artículos:"),
              Numero("edtPrecioSuperior", "limite_precio_superior"));
    g = grupo(f, QStringLiteral("Terminologías"));
    const std::pair<const char*, const char*> terminos[] = {
        {"Articulo:", "nombre_articulo"},       {"Articulo alterno:", "nombre_articulo_alterno"},
        {"Cajero:", "nombre_cajero"},           {"Vendedor:", "nombre_vendedor"},
        {"Sucursal:", "terminologia_sucursal"}, {"Localización física 1:", "nombre_localiza1"},
        {"Localización física 2:", "nombre_localiza2"}};
    for (const auto& [titulo, campo] : terminos) {
        const QString nombre = "edtTermino_" + QString::fromLatin1(campo);
        QLineEdit* e = EditTexto(nombre, QString::fromLatin1(campo));
        e->setReadOnly(true);
        // Remembered by name so that HabilitaPaginas can make the box read-only again whenever it
        // switches the pages.
        soloLectura_ << nombre;
        g->addRow(QString::fromUtf8(titulo), e);
    }

    // --- Dinero
    tabDinero = Pagina("tabDinero");
    f = formulario(tabDinero, QStringLiteral("Dinero"));
    f->addRow(CasillaSN("chkPreciosConImpuesto", QStringLiteral("Precios con impuesto ya incluido"),
                        "precios_con_impuesto_incluido"));
    f->addRow(CasillaSN("chkCostosConImpuesto", QStringLiteral("Costos con impuesto ya incluido"),
                        "costos_con_impuesto_incluido"));
    // The position doubles as the value stored, so "0", "1" and "2" must remain the first, second
    // and third items.
    cmbDecimales = ListaPrefijo("cmbDecimales", {"0", "1", "2"});
    f->addRow(QStringLiteral("Número de decimales en importes"), cmbDecimales);
    f->addRow(QStringLiteral("Símbolo moneda"), EditTexto("edtSimboloMoneda", "simbolo_moneda"));
    f->addRow(QStringLiteral("Unidad monetaria"), EditTexto("edtUnidadMonetaria", "unidad_monetaria"));
    f->addRow(QStringLiteral("Extensión para importe en letras"),
              EditTexto("edtExtensionMonetaria", "extension_monetaria"));
    // The first letter is what gets saved, and MuestraRegistro counts on M being item 0 and A item
    // 1.
    cmbAplicaPrecios = ListaPrefijo("cmbAplicaPrecios", {QStringLiteral("M   MANUAL"),
                                                         QStringLiteral("A    AUTOMATICA")});
    f->addRow(QStringLiteral("Forma de aplicar cambios de precio programados"), cmbAplicaPrecios);
    g = grupo(f, QStringLiteral("Recolecciones"));
    g->addRow(QStringLiteral("Importe a partir del cual se debe enviar aviso de recolección:"),
              Numero("edtTopeRecoleccion", "tope_aviso_recoleccion"));
    g->addRow(QStringLiteral("Copias a imprimir de recibos de recolecciones:"),
              Numero("edtCopiasRecolecciones", "copias_recolecciones", 1));
    g->addRow(QStringLiteral("Copias a imprimir de recibos de cambio de documentos:"),
              Numero("edtCopiasCambioDocumento", "copias_cambio_documento", 1));
    g = grupo(f, QStringLiteral("Cortes"));
    // Not bound to a field: MuestraRegistro fills it, and EscribeControlesNoLigados saves its hour
    // and minute.
    tmHoraInicio = new QTimeEdit;
    tmHoraInicio->setObjectName("tmHoraInicio");
    tmHoraInicio->setDisplayFormat(QStringLiteral("HH:mm"));
    g->addRow(QStringLiteral("Hora en que inicia un nuevo día en operaciones de 24hrs."), tmHoraInicio);
    g->addRow(CasillaSN("chkPedirFondo", QStringLiteral("Pedir fondo de inicio al iniciar cortes"),
                        "pedir_fondo_inicio"));
    g->addRow(CasillaSN("chkExigeRetiroFondo", QStringLiteral("Exigir fondo de inicio al terminar cortes"),
                        "exige_retiro_fodo_inicio"));
    g->addRow(QStringLiteral("Importe máximo fondo de inicio"),
              Numero("edtMaximoFondo", "importe_maximo_fondo_inicio"));
    g->addRow(QStringLiteral("Copias a imprimir de recibos de retiro de fondo"),
              Numero("edtCopiasRetiroFondo", "copias_retiro_fondo", 1));

    // --- Movimientos y pedidos
    tabMovimientos = Pagina("tabMovimientos");
    f = formulario(tabMovimientos, QStringLiteral("Movimientos y pedidos"));
    g = grupo(f, QStringLiteral("Costos"));
    g->addRow(CasillaSN("chkCostosInventario", QStringLiteral("Mostrar costos al realizar movimientos en el inventario"),
                        "muestra_costos_inventario"));
    g->addRow(CasillaSN("chkCostosElabora", QStringLiteral("Mostrar costos al elaborar pedidos"),
                        "muestra_costos_pedido_elabora"));
    g->addRow(CasillaSN("chkCostosRecibe", QStringLiteral("Mostrar costos al recibir pedidos"),
                        "muestra_costos_pedido_recibe"));
    g->addRow(CasillaSN("chkCostosSurte", QStringLiteral("Mostrar costos al surtir pedidos"),
                        "muestra_costos_pedido_surte"));
    // The items stand for the codes U, P, A, V and N in that order. "Provedor" is V, so the code
    // cannot be taken from the first letter, and the order must match the code lists used to load
    // and save.
    cmbSugiereCosto = ListaPrefijo("cmbSugiereCosto", {"Ultimo", "Promedio", "Actualizado",
                                                       "Provedor", "Ninguno"});
    g->addRow(QStringLiteral("Costo a sugerir al elaborar pedido"), cmbSugiereCosto);
    g = grupo(f, QStringLiteral("Pedidos"));
    // Filled by LlenaListas, this one with the "MOVE" entries and the next with the "MOVS" ones;
    // the transfer lists further down follow the same split.
    cmbRecibePedido = ListaPrefijo("cmbRecibePedido", {});
    cmbSurtePedido = ListaPrefijo("cmbSurtePedido", {});
    g->addRow(QStringLiteral("Movimiento de entrada mas común para realizar pedidos:"), cmbRecibePedido);
    g->addRow(QStringLiteral("Movimiento de salida mas común para realizar pedidos:"), cmbSurtePedido);
    g->addRow(CasillaSN("chkMovimCualquierDia", QStringLiteral("Permitir ingresar movimientos cualquier día"),
                        "alta_movim_cualquier_dia"));
    g = grupo(f, QStringLiteral("Transferencias entre articulos de cajas y piezas"));
    cmbEntradaTransferencia = ListaPrefijo("cmbEntradaTransferencia", {});
    cmbSalidaTransferencia = ListaPrefijo("cmbSalidaTransferencia", {});
    g->addRow(QStringLiteral("Movimiento de entrada mas común para realizar traspasos:"),
              cmbEntradaTransferencia);
    g->addRow(QStringLiteral("Movimiento de salida mas común para realizar traspasos:"),
              cmbSalidaTransferencia);

    // --- Cliente Frecuente
    tabClienteFrecuente = Pagina("tabClienteFrecuente");
    f = formulario(tabClienteFrecuente, QStringLiteral("Cliente Frecuente"));
    g = grupo(f, QStringLiteral("Clientes frecuentes"));
    g->addRow(QStringLiteral("Cantidad de puntos por cada peso:"), EditTexto("edtPuntosPorPeso", "puntos_x_pesos"));
    g->addRow(QStringLiteral("Cantidad de pesos por cada punto:"), EditTexto("edtPesosPorPunto", "pesos_x_puntos"));
    g->addRow(QStringLiteral("Cantidad mínima de puntos para redimir:"),
              Numero("edtPuntosMinimos", "puntos_minimos"));
    // Only the first character, N, S or I, reaches the field, so the rest of each text may change
    // but not its initial.
    cmbFormaPuntos = ListaPrefijo("cmbFormaPuntos", {QStringLiteral("N  NO ASIGNAR"),
                                                     QStringLiteral("S  SI CON TOTAL"),
                                                     QStringLiteral("I   SI SIN TOTAL (SOLO PUNTOS ARTICULOS)")});
    g->addRow(QStringLiteral("Forma asignar puntos a clientes:"), cmbFormaPuntos);
    g->addRow(CasillaSN("chkPuntosAlRedimir", QStringLiteral("Otorgar puntos durante redenciones"),
                        "asigna_puntos_cf_al_redimir"));
    QLineEdit* tarjeta = EditTexto("edtIdTarjeta", "id_tarjeta_cf_valida");
    tarjeta->setReadOnly(true);
    soloLectura_ << tarjeta->objectName();
    g->addRow(QStringLiteral("Identificador de tarjetas de cliente frecuente:"), tarjeta);
    QCheckBox* exige = CasillaSN("chkExigeTarjeta", QStringLiteral("Exige presencia de tarjeta de cliente al comprar"),
                                 "exige_captura_cf");
    // A check box has no read-only mode. Refusing the mouse and the focus keeps the user from
    // changing it, while it still shows its field and does not look greyed out.
    exige->setAttribute(Qt::WA_TransparentForMouseEvents);
    exige->setFocusPolicy(Qt::NoFocus);
    g->addRow(exige);
    QLineEdit* validez = Numero("edtValidezPuntos", "tiempo_validez_puntos_cf");
    validez->setReadOnly(true);
    soloLectura_ << validez->objectName();
    g->addRow(QStringLiteral("Años para que caduquen los puntos obtenidos:"), validez);
    QCheckBox* automatica = CasillaSN("chkImportaPuntos", QStringLiteral("Importar puntos automaticamente"),
                                      "importacion_automatica_cf");
    // Display only, by the same means as the card box above.
    automatica->setAttribute(Qt::WA_TransparentForMouseEvents);
    automatica->setFocusPolicy(Qt::NoFocus);
    g->addRow(automatica);

    // --- Importación
    tabImportacion = Pagina("tabImportacion");
    f = formulario(tabImportacion, QString::fromUtf8("Importación"));
    g = grupo(f, QString::fromUtf8("Importación y Exportación de Artículos"));
    // Each column name also makes the object name of its box, "chk_" plus the column.
    // DespuesDeIniciar looks for "chk_importa_existencia", so renaming that column here would lose
    // the first focus of this page.
    const std::pair<const char*, const char*> articulos[] = {
        {"Existencias", "importa_existencia"},       {"Fecha ultima entrada", "importa_fecha_entrada"},
        {"Fecha ultima salida", "importa_fecha_salida"}, {"Costo ultima entrada", "importa_costo_entrada"},
        {"Costo promedio", "importa_costo_medio"},   {"Costo reposición", "importa_costo_reposicion"},
        {"Localizaciones físicas", "importa_localizaciones"},
        {"Máximo y Punto de Reorden", "importa_max_min_reorden"}};
    for (const auto& [titulo, campo] : articulos)
        g->addRow(CasillaSN("chk_" + QString::fromLatin1(campo), QString::fromUtf8(titulo),
                            QString::fromLatin1(campo)));
    // Saved by position as ",", ";" and a tab; the order must match the lists in MuestraRegistro
    // and EscribeControlesNoLigados.
    cmbImportaSeparador = ListaPrefijo("cmbImportaSeparador", {"Coma", "Punto y coma", "Tabulador"});
    g->addRow(QStringLiteral("Caracter separador de campos"), cmbImportaSeparador);
    g = grupo(f, QString::fromUtf8("Importación Cuentas Contables"));
    const std::pair<const char*, const char*> cuentas[] = {
        {"Impuestos", "importa_cuentas_impuestos"}, {"Categorias", "importa_cuentas_categorias"},
        {"Proveedores", "importa_cuentas_proveedores"}, {"Clientes", "importa_cuentas_clientes"},
        {"Tipos de Movimiento", "importa_cuentas_movimientos"}, {"Pagos", "importa_cuentas_pagos"}};
    for (const auto& [titulo, campo] : cuentas)
        g->addRow(CasillaSN("chk_" + QString::fromLatin1(campo), QString::fromUtf8(titulo),
                            QString::fromLatin1(campo)));
    g = grupo(f, QString::fromUtf8("Importación Usuarios"));
    g->addRow(CasillaSN("chk_importa_password_usuarios", QStringLiteral("Claves secretas usuarios"),
                        "importa_password_usuarios"));
    g->addRow(CasillaSN("chk_importa_cuentas_usuarios", QStringLiteral("Cuentas Contables"),
                        "importa_cuentas_usuarios"));

    // leaving a checked box, however it is left, runs its check; "Días para
    // sugerir compras" the password days and the maximum starting fund the
    // collection amount
    QHash<QString, int> revisa;
    for (int i = 0; i < kLimites; ++i)
        revisa.insert(QString::fromLatin1(kTablaLimites[i].caja), i);
    // These two boxes have no entry of their own in kTablaLimites, so each is given the position
    // of another box's entry. On failure the focus goes to the box named in that entry, not to the
    // one just left.
    revisa.insert(QStringLiteral("edtDiasSugiere"), 1);
    revisa.insert(QStringLiteral("edtMaximoFondo"), 6);
    // The lambda copies the position, because both the iterator and the hash are gone by the time
    // a box is left.
    for (auto it = revisa.cbegin(); it != revisa.cend(); ++it)
        if (auto* caja = findChild<QLineEdit*>(it.key()))
            TFrmCatalogo::RevisaAlSalir(caja, [this, i = it.value()] { return RevisaLimiteAlSalir(i); });

    cmbSucursales->installEventFilter(this);
    cmbMatriz->installEventFilter(this);

    // Rules for the save: the branch, the ranges, then the tax code. The ranges are repeated here
    // although leaving a box already checks them, since a box that was never entered has not been
    // checked; the first one out of range ends the loop and is the one reported.
    Revisiones = {
        Regla([this](QString& mensaje, QWidget*& control) { return RevisaSucursal(mensaje, control); }),
        Regla([this](QString& mensaje, QWidget*& control) {
            for (int i = 0; i < kLimites; ++i)
                if (!RevisaLimite(i, mensaje, control))
                    return false;
            return true;
        }),
        Regla([this](QString& mensaje, QWidget*& control) {
            QString error;
            if (ValidaRFC(Datos()->FieldByName("rfc").AsString(), error))
                return true;
            mensaje = error;
            PageControl->setCurrentWidget(TbShtReg);
            control = findChild<QWidget*>("edtRfc");
            return false;
        }),
    };
    // The order counts: LlenaListas needs the lists built above, and MuestraRegistro can only
    // select a stored code once the lists have their entries, so it is called explicitly after
    // them.
    Inicia(DMCorvanta->qryGeneral.get());
    LlenaListas();
    MuestraRegistro();
}

// The five pages added by this form, without the base form's own TbShtReg and TbShtGrid. A new
// page must be listed here to be switched on for an edit and returned to when one starts.
QList<QWidget*> TfrmCatGeneral::Paginas() const
{
    return {tabGenerales, tabDinero, tabMovimientos, tabClienteFrecuente, tabImportacion};
}

// Enabling or disabling a page carries over to the controls in it, so there is no need to visit
// them one by one.
void TfrmCatGeneral::HabilitaPaginas(bool habilitadas)
{
    for (QWidget* p : Paginas())
        p->setEnabled(habilitadas);
    // Done on every switch, so the boxes that are only for display stay closed to typing even
    // while their page is enabled.
    for (const QString& nombre : soloLectura_)
        if (auto* e = findChild<QLineEdit*>(nombre))
            e->setReadOnly(true);
}

// The lists are filled one after another through the shared qryTemp, so nothing else may be
// relying on that query's rows at this point.
void TfrmCatGeneral::LlenaListas()
{
    data::Query& q = *DMCorvanta->qryTemp;
    LlenaCombo(q, *cmbSucursales, QStringLiteral("SUC"), QString(), false);
    LlenaCombo(q, *cmbMatriz, QStringLiteral("SUC"), QString(), false);
    // Only the head office gets an added blank entry, which allows it to be left without a branch.
    cmbMatriz->addItem(QString());
    LlenaCombo(q, *cmbRecibePedido, QStringLiteral("MOVE"), QString(), false);
    LlenaCombo(q, *cmbSurtePedido, QStringLiteral("MOVS"), QString(), false);
    LlenaCombo(q, *cmbEntradaTransferencia, QStringLiteral("MOVE"), QString(), false);
    LlenaCombo(q, *cmbSalidaTransferencia, QStringLiteral("MOVS"), QString(), false);
}

// Brings the controls that are not bound to a field into line with the current row. It acts only
// when no operation is under way, and it leaves the pages disabled until DespuesDeIniciar opens
// them for an edit.
void TfrmCatGeneral::MuestraRegistro()
{
    // the row is never added or deleted here
    Accion("Nuevo")->setEnabled(false);
    Accion("Borrar")->setEnabled(false);
    // Covers a call that arrives before the lists are built or while the data are closed.
    if (!Datos() || !Datos()->Active() || !cmbSucursales)
        return;
    // During an edit the lists hold choices not yet saved, and reloading them from the row would
    // lose them.
    if (!Estado.isEmpty())
        return;
    // Comes before the test for an empty table, so the pages are closed even when there is no row
    // to show.
    HabilitaPaginas(false);
    if (Datos()->IsEmpty())
        return;
    data::Query& d = *Datos();
    for (auto [lista, campo] : {std::pair{cmbSucursales, "numero_sucursal"},
                                std::pair{cmbMatriz, "sucursal_matriz"},
                                std::pair{cmbRecibePedido, "op_recibe_pedido"},
                                std::pair{cmbSurtePedido, "op_surte_pedido"},
                                std::pair{cmbEntradaTransferencia, "op_entrada_transferencia"},
                                std::pair{cmbSalidaTransferencia, "op_salida_transferencia"},
                                std::pair{cmbFormaPuntos, "forma_asignar_puntos_cf"}})
        MuestraLista(lista, QString::fromLatin1(campo));
    // Clamped to the items there are: a stored 5 selects the last item, "2", and any negative
    // number becomes -1, which selects nothing.
    cmbDecimales->setCurrentIndex(qBound(-1, d.FieldByName("decimales").AsInteger(), 2));
    tmHoraInicio->setTime(d.FieldByName("hora_inicio_nuevo_dia").AsDateTime().time());
    // Anything other than "A" is shown as manual, blank included.
    cmbAplicaPrecios->setCurrentIndex(d.FieldByName("aplica_nuevos_precios").AsString() == "A" ? 1 : 0);
    // an unknown value leaves the choice as it is
    auto elige = [](QComboBox* c, const QString& valor, const QStringList& valores) {
        const int i = valores.indexOf(valor);
        if (i >= 0)
            c->setCurrentIndex(i);
    };
    // A blank separator is shown as a comma. Since that position is then recorded in mostrados_,
    // saving without touching the list leaves the field blank.
    const QString separador = d.FieldByName("importa_separador").AsString();
    elige(cmbImportaSeparador, separador.isEmpty() ? QStringLiteral(",") : separador,
          {",", ";", "\t"});
    // A blank code is shown as "Ultimo", and it too stays blank in the row unless the user picks
    // something else.
    const QString costo = d.FieldByName("sugiere_costo_pedido").AsString();
    elige(cmbSugiereCosto, costo.isEmpty() ? QStringLiteral("U") : costo, {"U", "P", "A", "V", "N"});
    const QString articulos = d.FieldByName("separador_articulos").AsString();
    elige(cmbSeparadorArticulos, articulos.isEmpty() ? QStringLiteral(".") : articulos,
          {".", ",", ";", "-"});
    // what was shown: a choice is written only when the user changes it
    mostrados_.clear();
    for (QComboBox* c : {cmbAplicaPrecios, cmbDecimales, cmbImportaSeparador, cmbSugiereCosto,
                         cmbSeparadorArticulos})
        mostrados_.insert(c, c->currentIndex());
}

// Returning true refuses the operation, which backs up the disabled buttons for adding and
// deleting.
bool TfrmCatGeneral::RehusaOperacion(Operacion op)
{
    if (op == Operacion::Nuevo || op == Operacion::Borrar)
        return true;
    FuncionSeguridad = kFuncionModifica;
    if (op == Operacion::Editar) {
        // Read before the edit can change the field; DespuesDelRenglon needs the old code both to
        // detect a change and to find the rows to renumber.
        SucursalAnterior = Datos()->FieldByName("numero_sucursal").AsString();
        // Kept so that DespuesDeIniciar can bring the user back to the page where the edit was
        // asked for.
        paginaEditada_ = PageControl->currentWidget();
    }
    return false;
}

// Opens the pages for an edit and puts the focus on a chosen control of the page the user was on.
bool TfrmCatGeneral::DespuesDeIniciar(Operacion op)
{
    if (op != Operacion::Editar)
        return true;
    HabilitaPaginas(true);
    // If the edit was started from a page outside this form's own five, such as the grid, it goes
    // to TbShtReg.
    QWidget* pagina = paginaEditada_ && Paginas().contains(paginaEditada_) ? paginaEditada_ : TbShtReg;
    PageControl->setCurrentWidget(pagina);
    // The values are object names of controls built in the constructor; a name that no longer
    // matches one simply leaves the focus where it was.
    const QHash<QWidget*, QString> primeros{
        {tabGenerales, "chkVendeSinExistencia"}, {tabDinero, "chkPreciosConImpuesto"},
        {tabMovimientos, "cmbRecibePedido"},     {tabClienteFrecuente, "edtPuntosPorPeso"},
        {tabImportacion, "chk_importa_existencia"}, {TbShtReg, "edtNombreComercial"}};
    if (auto* w = findChild<QWidget*>(primeros.value(pagina)))
        w->setFocus();
    return true;
}

// Takes the code from the first three characters of the entry, less any blanks, so a text
// beginning "12 " is looked up as "12". It looks at the list itself, not the field, because the
// list is not written to the row until the save.
bool TfrmCatGeneral::RevisaSucursal(QString& mensaje, QWidget*& control)
{
    // the branch of the pick list must exist
    const QString sucursal = cmbSucursales->currentText().left(3).trimmed();
    if (DMCorvanta->ExisteSucursal(sucursal))
        return true;
    mensaje = "La sucursal: " + sucursal + ", no se encuentra registrada.";
    PageControl->setCurrentWidget(TbShtReg);
    // Drops the refused entry, so that the user has to choose again.
    cmbSucursales->setCurrentIndex(-1);
    control = cmbSucursales;
    return false;
}

// The popup reason is left out because opening the drop-down list also takes the focus from the
// box, although the user has not left it. The cast to QFocusEvent relies on the type test made
// first in the same condition. The event is always passed on to the base form, whatever the check
// says.
bool TfrmCatGeneral::eventFilter(QObject* objeto, QEvent* evento)
{
    // leaving either branch list checks the branch of the operation
    if (evento->type() == QEvent::FocusOut && (objeto == cmbSucursales || objeto == cmbMatriz) &&
        !revisando_ && (Estado == QLatin1String("MODIFICA") || Estado == QLatin1String("ALTA")) &&
        static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason) {
        QString mensaje;
        QWidget* control = nullptr;
        if (!RevisaSucursal(mensaje, control)) {
            // Showing the message and moving the focus can raise further focus events on these
            // same lists; the flag keeps them from starting the check again.
            revisando_ = true;
            MuestraMensaje(mensaje);
            control->setFocus();
            revisando_ = false;
        }
    }
    return TFrmCatalogo::eventFilter(objeto, evento);
}

// Copies the lists and the hour into the row being saved. The number given to EscribeLista is the
// length of the code at the start of each entry: 3 for branches, 4 for movements, 1 for
// single-letter choices.
void TfrmCatGeneral::EscribeControlesNoLigados()
{
    data::Query& d = *Datos();
    EscribeLista(cmbSucursales, "numero_sucursal", 3);
    EscribeLista(cmbMatriz, "sucursal_matriz", 3);
    EscribeLista(cmbRecibePedido, "op_recibe_pedido", 4);
    EscribeLista(cmbSurtePedido, "op_surte_pedido", 4);
    EscribeLista(cmbEntradaTransferencia, "op_entrada_transferencia", 4);
    EscribeLista(cmbSalidaTransferencia, "op_salida_transferencia", 4);
    EscribeLista(cmbFormaPuntos, "forma_asignar_puntos_cf", 1);
    // True when something is selected and it differs from what MuestraRegistro showed. If a blank
    // separator was shown as the comma at position 0, leaving it there writes nothing, while
    // moving to position 1 writes ";".
    auto elegida = [this](QComboBox* c) {
        return c->currentIndex() >= 0 && c->currentIndex() != mostrados_.value(c, -1);
    };
    if (elegida(cmbAplicaPrecios))
        EscribeLista(cmbAplicaPrecios, "aplica_nuevos_precios", 1);
    // Touches the field only when the value really differs, so an equal one does not count as a
    // change.
    auto escribe = [&d](const char* campo, const QString& valor) {
        data::Field& f = d.FieldByName(QString::fromLatin1(campo));
        if (f.AsString() != valor)
            f.SetAsString(valor);
    };
    if (elegida(cmbDecimales) && d.FieldByName("decimales").AsInteger() != cmbDecimales->currentIndex())
        d.FieldByName("decimales").SetAsInteger(cmbDecimales->currentIndex());
    // Only hour and minute are compared, as the box shows no seconds: a stored 06:00:30 shown as
    // 06:00 is left alone. Once the time is changed, the seconds become zero.
    const QDateTime hora = d.FieldByName("hora_inicio_nuevo_dia").AsDateTime();
    if (hora.time().hour() != tmHoraInicio->time().hour() ||
        hora.time().minute() != tmHoraInicio->time().minute()) {
        // The date part of the stored value is kept. Without a valid one, 30 December 1899 is
        // used, the zero day of OLE dates, customary for a value that is only a time.
        const QDate dia = hora.isValid() ? hora.date() : QDate(1899, 12, 30);
        d.FieldByName("hora_inicio_nuevo_dia")
            .SetAsDateTime(QDateTime(dia, QTime(tmHoraInicio->time().hour(), tmHoraInicio->time().minute())));
    }
    // a quantity keeps the decimals its box shows, so what is seen is stored
    for (const char* campo : {"cantidad_minima", "cantidad_maxima"}) {
        data::Field& f = d.FieldByName(QString::fromLatin1(campo));
        // With three decimals, 1.23456 becomes 1.235. A null quantity stays null, and one that is
        // already rounded is not written again.
        if (!f.IsNull() && RedondeaDecimales(kDecimalesCantidad, f.AsFloat()) != f.AsFloat())
            f.SetAsFloat(RedondeaDecimales(kDecimalesCantidad, f.AsFloat()));
    }
    // Same order as the items of the list. The test with elegida must come before the subscript,
    // since it rules out position -1, which is outside the list.
    const QStringList separadores{",", ";", "\t"};
    if (elegida(cmbImportaSeparador))
        escribe("importa_separador", separadores[cmbImportaSeparador->currentIndex()]);
    // Repeats the code order of MuestraRegistro; the two lists and the items of the combo have to
    // change together.
    const QStringList costos{"U", "P", "A", "V", "N"};
    if (elegida(cmbSugiereCosto))
        escribe("sugiere_costo_pedido", costos[cmbSugiereCosto->currentIndex()]);
    // Matches the items Punto, Coma, Punto y coma and Guión, in that order.
    const QStringList articulos{".", ",", ";", "-"};
    if (elegida(cmbSeparadorArticulos))
        escribe("separador_articulos", articulos[cmbSeparadorArticulos->currentIndex()]);
}

// When an edit has changed the branch, rewrites the old code in the other tables through the
// connection received. The result and error text of RenumeraSucursal are returned as they are, so
// a failed update also makes this step fail.
bool TfrmCatGeneral::DespuesDelRenglon(data::Connection& conexion, QString& error)
{
    if (Estado != QLatin1String("MODIFICA"))
        return true;
    const QString nueva = Datos()->FieldByName("numero_sucursal").AsString();
    if (nueva == SucursalAnterior)
        return true;
    // No return stands between this and restoreOverrideCursor, so the wait cursor is removed
    // whether the renumbering succeeds or fails.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RenumeraSucursal(conexion, SucursalAnterior, nueva, error, [this](const QString& etapa) {
        FijaPanel(3, etapa);
        // The updates keep this thread busy, so a normal repaint request would wait until they
        // were all done; repaint() draws the stage text at once.
        lblEstado(3)->repaint();
    });
    QApplication::restoreOverrideCursor();
    FijaPanel(3, QString());
    return ok;
}

// The parameters are reloaded before the panel is refreshed, so that the panel is drawn from the
// new values.
void TfrmCatGeneral::DespuesDeConfirmar()
{
    // the running program follows the saved row at once, its caption (the
    // branch it runs as) too
    if (DMComun)
        DMComun->CargaGenerales();
    ::ActualizaPanelUsuario();
}
