#include "backoffice/catalogs/CvnCatTipoMovimientos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backoffice/catalogs/CvnReglasTipoMovimiento.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnClasesOperacion.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

constexpr int kFuncionModifica = 241;

const QStringList kFormatosElectronicos{"CFDI_CARTA", "CFDI_TICKET", "CFD_CARTA",
                                        "CFD_TICKET", "CFCBB_CARTA", "CFCBB_TICKET"};
const QStringList kFormatosGraficos{"COTIZACION_GRAFICA", "FACTURA_GRAFICA"};

struct ColumnaLeyenda {
    const char* campo;
    const char* leyenda;
};

const ColumnaLeyenda kGenerales1[] = {
    {"tipo_de_operacion", "Tipo de operación"}, {"tipo_movim", "Tipo de movimiento"},
    {"requiere_autorizacion", "Requiere autorización"}, {"salida_sin_pago", "Salida sin pago"},
    {"pide_codigo_barras", "Pide código de barras"}, {"pide_provedor", "Pide proveedor"},
    {"ticket_o_factura", "Imprime ticket o factura"}, {"imprime_total_con_letras", "Imprime total con letras"},
    {"imprime_domicilio_fiscal", "Imprime domicilio fiscal"}, {"imprimir_leyendas_ahorro", "Imprime leyendas ahorro"},
    {"columnas_documento", "Columnas documento"}, {"muestra_descuentos", "Muestra descuentos"},
    {"importe_minimo_apartado", "Importe mínimo apartado"}, {"ptje_minimo_pago_apartado", "% mínimo apartado"},
    {"imprime_produccion", "Imprime producción"}, {"tipo_recibo_impresion", "Tipo recibo producción"},
    {"pedir_cliente", "Pedir cliente"}, {"permite_alta_cliente", "Permite alta clientes"},
    {"forma_asignar_puntos", "Forma asignar puntos"}, {"un_consumo_x_cliente", "Consumo por cliente"},
    {"pide_vendedor", "Pide vendedor"}, {"pedir_numero_recibo", "Pide número recibo"},
    {"con_autorizacion_vendedor", "Con autorización vendedor"}, {"articulos_x_factura", "Artículos por factura"},
    {"serie_facturacion", "Serie facturación"}, {"imp_obsequios_factura", "Imprime obsequios factura"},
    {"ptje_precio_surtido", "% precio surtido"}, {"programa_impresion", "Programa impresión"},
    {"puerto_impresion_factura", "Puerto impresión factura"},
};

const ColumnaLeyenda kGenerales2[] = {
    {"con_cifra_control", "Con cifras control"}, {"pide_numero_orden_alterno", "Pide código alterno"},
    {"imprime_recibo_movimiento", "Imprime recibo"}, {"aplicar_mejor_descuento", "Aplica mejor descuento"},
    {"pedir_observaciones", "Pide observaciones"}, {"articulos_restringidos", "Artículos restringidos"},
    {"afectar_estado_cliente", "Afecta estado cliente"}, {"considera_en_factura_findia", "Considera factura fin día"},
    {"numero_copias_a_endosar", "Copias a endosar"}, {"forma_de_endosar", "Forma endosar documento"},
    {"recupera_mismo_vendedor", "Recupera mismo vendedor"}, {"desglosa_impuestos", "Desgloza impuestos"},
    {"tipo_movim_contabilidad", "Tipo movimiento contabilidad"}, {"pos_lectura_ini", "Posición lectura inicial"},
    {"pos_lectura_fin", "Posición lectura final"}, {"codigo_pago_bancario", "código pago bancario"},
    {"ptje_transferir_a_pago", "% transferir al pago"}, {"agrega_componentes_ordenes", "Agrega comp ordenes"},
    {"termina_ordenes_en_ventas", "Termina ordenes ventas"}, {"pide_tarjeta_bancaria", "Pide tarjeta bancaria"},
    {"afecta_costos", "Afecta costos"}, {"exporta_archivo", "Exporta archivo"},
    {"tipo_exportacion_adirace", "Exportación adirace"}, {"cuenta_poliza", "Cuenta póliza"},
};

} // namespace

TfrmCatTipoMovimientos::TfrmCatTipoMovimientos(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatTipoMovimientos");
    setWindowTitle(QStringLiteral("Catálogo Tipo de Movimientos"));
    Describe({.tabla = QStringLiteral("movimientos_tipos"),
              .llave = {QStringLiteral("codigo_movimiento")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Movimiento"),
              .busqueda = QStringLiteral("Tipos de Movimiento")});

    dbeClave = EditMayusculas("dbeClave", "codigo_movimiento", 4);
    dbeDescripcion = EditMayusculas("dbeDescripcion", "descripcion", 30);
    AgregaRenglon(QStringLiteral("&Clave:"), dbeClave);
    AgregaRenglon(QStringLiteral("&Descripción:"), dbeDescripcion);

    pagParametros = new QTabWidget(PnlCat);
    pagParametros->setObjectName("pagParametros");
    QWidget* tabs[2] = {new QWidget, new QWidget};
    tabs[0]->setObjectName("tabParametros1");
    tabs[1]->setObjectName("tabParametros2");
    pagParametros->addTab(tabs[0], QStringLiteral("Parámetros 1"));
    pagParametros->addTab(tabs[1], QStringLiteral("Parámetros 2"));
    auto* cajas1 = new QVBoxLayout(tabs[0]);
    auto* cajas2 = new QVBoxLayout(tabs[1]);
    AgregaRenglon(QString(), pagParametros);

    QFormLayout* grupo = nullptr;
    auto nuevoGrupo = [&grupo](QVBoxLayout* caja, const QString& titulo) {
        auto* g = new QGroupBox(titulo);
        grupo = new QFormLayout(g);
        caja->addWidget(g);
    };
    auto lista = [&](const char* nombre, const QString& etiqueta, const char* columna, const QStringList& items) {
        QComboBox* c = NuevaLista(nombre, columna, items);
        grupo->addRow(etiqueta, c);
        return c;
    };
    auto casilla = [&](const char* nombre, const QString& texto, const char* columna) {
        QCheckBox* c = CasillaSN(nombre, texto, columna);
        controles_.insert(columna, c);
        grupo->addRow(c);
        return c;
    };
    auto edit = [&](const char* nombre, const QString& etiqueta, const char* columna, int ancho, bool texto) {
        QLineEdit* e = texto ? EditMayusculas(nombre, columna, ancho) : EditTexto(nombre, columna);
        controles_.insert(columna, e);
        grupo->addRow(etiqueta, e);
        return e;
    };

    nuevoGrupo(cajas1, QStringLiteral("Características generales del movimiento"));
    cmbTipoOperacion = lista("cmbTipoOperacion", QStringLiteral("Tipo de operación:"), "tipo_de_operacion", {});
    QStringList movimientos;
    for (const TClaseOperacion& c : ClasesMovimiento())
        movimientos << c.texto;
    lista("cmbTipoMovim", QStringLiteral("Tipo de movimiento:"), "tipo_movim", movimientos);
    lista("cmbCapturaArticulos", QStringLiteral("Forma de capturar artículos:"), "pide_codigo_barras",
          {"A   CODIGO ARTICULO", "C   CANTIDAD ARTICULO"});
    QComboBox* moneda = lista("cmbMoneda", QStringLiteral("Tipo moneda operación:"), "tipo_moneda_factura", {});
    lista("cmbAfectaCostos", QStringLiteral("Afectar costo Promedio/Ultimo:"), "afecta_costos",
          {"P PROMEDIO", "U ULTIMO", "A AMBOS", "N NINGUNO"});
    lista("cmbAutorizacion", QStringLiteral("Requiere autorización:"), "requiere_autorizacion",
          {"N NO", "A FUNCION SEGURIDAD A", "B FUNCION SEGURIDAD B", "C FUNCION SEGURIDAD C",
           "D FUNCION SEGURIDAD D", "E FUNCION SEGURIDAD E", "F FUNCION SEGURIDAD F"});
    lista("cmbOrigenDestino", QStringLiteral("Origen/Destino pedido:"), "pide_provedor",
          {"S  PIDE PROVEEDOR", "P  EXIGE PROVEDOR", "N  PIDE SUCURSAL", "E  EXIGE SUCURSAL"});
    casilla("chkSalidaSinPago", QStringLiteral("Permite salir de la venta sin pagar"), "salida_sin_pago");
    casilla("chkAgruparArticulos", QStringLiteral("Agrupar articulos capturados"), "agrupar_articulos");

    nuevoGrupo(cajas1, QStringLiteral("Forma de operar con clientes"));
    lista("cmbPideCliente", QStringLiteral("Pide cliente:"), "pedir_cliente",
          {"N  NO", QStringLiteral("S  SI AL TERMINAR OPERACIÓN"), QStringLiteral("E  SI AL INICIAR OPERACIÓN")});
    casilla("chkAltaCliente", QStringLiteral("Permite dar de alta clientes en el proceso de ventas"),
            "permite_alta_cliente");
    casilla("chkUnConsumo", QStringLiteral("Restringir consumo del cliente a uno por día"), "un_consumo_x_cliente");
    lista("cmbEstadoCliente", QStringLiteral("Forma de Afectar estado del cliente al hacer abonos"),
          "afectar_estado_cliente", {"N  NO AFECTAR", "S  SOLO PAGOS", "A  ACTIVO"});
    cmbSaldoCliente = NuevaLista("cmbSaldoCliente", "afectar_saldo_cliente", {"1  SALDO 1", "2  SALDO 2"});
    dbeSaldoCliente = EditMayusculas("dbeSaldoCliente", "afectar_saldo_cliente", 1);
    {
        auto* fila = new QWidget;
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(cmbSaldoCliente);
        h->addWidget(dbeSaldoCliente);
        grupo->addRow(QStringLiteral("Número de saldo a afectar al hacer abonos"), fila);
    }

    nuevoGrupo(cajas1, QStringLiteral("Forma de operar con vendedores"));
    QComboBox* vendedor = lista("cmbPideVendedor", QStringLiteral("Pide Vendedor"), "pide_vendedor",
                                {"N NO", "S SI OPCIONAL", "E SI EXIGELO"});
    casilla("chkClaveVendedor", QStringLiteral("Pide clave para cambiar vendedor asignado"),
            "con_autorizacion_vendedor");
    casilla("chkMismoVendedor", QStringLiteral("Verificar mismo vendedor al recuperar ventas"),
            "recupera_mismo_vendedor");

    nuevoGrupo(cajas1, QStringLiteral("Forma de imprimir el movimiento"));
    QComboBox* impresion = lista("cmbTipoImpresion", QStringLiteral("Tipo de impresión"), "ticket_o_factura",
                                 {"T  TICKET", "F  FACTURA", "N NOTA DE VENTA", "P  PREGUNTAR"});
    edit("dbeSerie", QStringLiteral("Clave folio movimiento"), "serie_facturacion", 3, true);
    cmbFormato = lista("cmbFormato", QStringLiteral("Formato de impresión:"), "formato_impresion", {});
    lista("cmbImpresora", QStringLiteral("Imprimir usando  impresora de:"), "puerto_impresion_factura",
          {"T   TICKETS", "C   CORTES", "A   CATALOGOS", "R   REPORTES", "F   FACTURAS", "P   PEDIDOS",
           "E   ENDOSOS"});
    QLineEdit* copias = edit("dbeCopias", QStringLiteral("Núm. documentos s a imprimir:"),
                             "numero_copias_a_imprimir", 0, false);
    lista("cmbTipoRecibo", QStringLiteral("Tipo recibo impresión:"), "tipo_recibo_impresion",
          {"R  RECIBO CON BARRAS", "S  RECIBO SIN BARRAS", "B  SOLO CON CODIGO BARRAS", "P  AVISO EN PANTALLA"});
    lista("cmbDireccionCliente", QStringLiteral("Imprimir dirección del cliente:"), "datos_cliente_imprimir",
          {"F FISCAL", "E ENTREGA"});
    QComboBox* desglose = lista("cmbDesglosado", QStringLiteral("Imprimir documento desglosado por:"),
                                "imprime_ticket_depto", {"Articulo"});
    casilla("chkTotalLetras", QStringLiteral("Imprimir total con letras"), "imprime_total_con_letras");
    casilla("chkDomicilioFiscal", QStringLiteral("Imprimir domicilio fiscal en ticket"), "imprime_domicilio_fiscal");
    casilla("chkDomicilioSucursal", QStringLiteral("Imprimir domicilio sucursal en ticket"),
            "imprime_domicilio_sucursal");
    casilla("chkLogo", QStringLiteral("Imprimir logo empresa en ticket"), "imprime_logo_empresa");
    casilla("chkLeyendasAhorro", QStringLiteral("Imprime leyendas ahorro en ticket"), "imprimir_leyendas_ahorro");
    casilla("chkTotalNeto", QStringLiteral("Imprimir total neto artículo en ticket"), "muestra_total_neto_ticket");
    casilla("chkDesglosaImpuestos", QStringLiteral("Desglosar impuestos en impresión"), "desglosa_impuestos");
    casilla("chkObsequios", QStringLiteral("Imprimir obsequios en factura"), "imp_obsequios_factura");

    nuevoGrupo(cajas2, QStringLiteral("Apartados y ordenes"));
    edit("dbeImporteMinimo", QStringLiteral("Importe mínimo operación:"), "importe_minimo_apartado", 0, false);
    QLineEdit* minimo = edit("dbePtjeMinimo", QStringLiteral("% mínimo pago de operación:"),
                             "ptje_minimo_pago_apartado", 0, false);
    casilla("chkTerminaOrdenes", QStringLiteral("Termina ordenes en ventas"), "termina_ordenes_en_ventas");
    lista("cmbComponentes", QStringLiteral("Forma de agregar componentes en ordenes"), "agrega_componentes_ordenes",
          {"N No", "S Si, sin sumar precios componentes", "U Si, incluyendo precio principal",
           "I Si, sin precio principal"});
    casilla("chkOrdenAlterno", QStringLiteral("Pide número orden alterno"), "pide_numero_orden_alterno");

    nuevoGrupo(cajas2, QStringLiteral("Endosos"));
    lista("cmbFormaEndosar", QStringLiteral("Forma endosar documento:"), "forma_de_endosar",
          {"S   DESGLOSADO CON TICKET IMPRESO", "I    DESGLOSADO SIN TICKET", "N  RESUMIDO CON TICKET",
           "C  SIN TICKET"});
    edit("dbeColumnasEndoso", QStringLiteral("Número columnas documento endoso:"), "columnas_endoso", 0, false);
    edit("dbeLeyendaArriba", QStringLiteral("Leyenda endoso arriba:"), "leyenda_endoso_arriba", 40, true);
    edit("dbeLeyendaAbajo", QStringLiteral("Leyenda endoso abajo:"), "leyenda_endoso_abajo", 40, true);

    nuevoGrupo(cajas2, QStringLiteral("Tarjeta de descuento"));
    QCheckBox* tarjeta = casilla("chkPideTarjeta", QStringLiteral("Pide tarjeta descuento"), "pide_tarjeta_bancaria");
    edit("dbePosicionInicial", QStringLiteral("Posición lectura Inicial:"), "pos_lectura_ini", 0, false);
    edit("dbePosicionFinal", QStringLiteral("Posición lectura Final:"), "pos_lectura_fin", 0, false);
    edit("dbeTarjetaValida", QStringLiteral("Número tarjeta válida:"), "numero_tarjeta_valida", 4, true);

    nuevoGrupo(cajas2, QStringLiteral("Asignación de pagos"));
    QComboBox* asociado = lista("cmbPagoAsociado", QStringLiteral("Código pago asociado:"), "codigo_pago_bancario", {});
    edit("dbeTransferir", QStringLiteral("% Transferir al pago:"), "ptje_transferir_a_pago", 0, false);

    nuevoGrupo(cajas2, QStringLiteral("Información adicional"));
    casilla("chkMejorDescuento", QStringLiteral("Aplica mejor descuento"), "aplicar_mejor_descuento");
    casilla("chkModificaArticulo", QStringLiteral("Permite modificar articulo registrado en ventas"),
            "permite_modificar_articulo_registrado");
    QLineEdit* cuenta = edit("dbeCuenta", QStringLiteral("Número de cuenta contable:"), "cuenta_poliza", 20, true);
    casilla("chkEliminaCotizacion", QStringLiteral("Eliminar cotización después de recuperarla para su cobro"),
            "eliminar_cotizacion");
    QLineEdit* clienteFin = edit("dbeClienteFinDia", QStringLiteral("Número de Cliente para documento de fin de día:"),
                                 "cliente_factura_fin_dia", 0, false);
    lista("cmbDesglosarFFD", QStringLiteral("Desglosar documento por"), "desglosar_departamentos_ffd",
          {"NO DESGLOSAR", "DEPARTAMENTOS", "ARTICULOS"});
    casilla("chkVentasFacturadas", QStringLiteral("Considerar ventas ya facturadas en el documento"),
            "considerar_ventas_facturadas_ffd");
    edit("dbeMuestraDescuentos", QStringLiteral("% a partir del cual se muestran descuentos:"), "muestra_descuentos",
         0, false);

    nuevoGrupo(cajas2, QStringLiteral("Descuentos"));
    edit("dbeDescuentoMaximo", QStringLiteral("% Descuento máximo que se puede otorgar:"),
         "maximo_porcentaje_descuento", 0, false);
    edit("dbeLimiteDescuento", QStringLiteral("% Descuento a partir del cual se debe pedir clave:"),
         "limite_descuento_clave", 0, false);
    edit("dbeLimiteBonifica", QStringLiteral("Importe de bonificación a partir del cual se debe pedir clave:"),
         "limite_bonifica_clave", 0, false);
    cajas1->addStretch();
    cajas2->addStretch();
    controles_.insert("numero_copias_a_imprimir", copias);

    // lists filled from the database
    LlenaCombo(*DMCorvanta->qryTemp, *moneda, QStringLiteral("MON"), QString(), false);
    moneda->insertItem(0, QStringLiteral(" "));
    LlenaCombo(*DMCorvanta->qryTemp, *asociado, QStringLiteral("PAGT"), QString(), false);
    asociado->insertItem(0, QStringLiteral("    NINGUNO"));
    {
        data::Query& q = *DMCorvanta->qryTemp;
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  QStringLiteral("SELECT cod_definicion, descripcion FROM categorias_definicion "
                                                 "WHERE cod_definicion BETWEEN '1' AND '6' ORDER BY cod_definicion"),
                                  error)) {
            for (q.First(); !q.Eof(); q.Next())
                desglose->addItem(q.FieldByName("cod_definicion").AsString().trimmed() + "  " +
                                  q.FieldByName("descripcion").AsString().trimmed());
            q.Close();
        }
    }
    LlenaTipos();
    LlenaFormatos();
    cmbFormato->installEventFilter(this);

    // controls whose change re-applies the rules
    connect(cmbTipoOperacion, &QComboBox::currentIndexChanged, this, [this] { AplicaReglas(true); });
    for (QComboBox* c : {impresion, vendedor, asociado})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { AplicaReglas(false); });
    connect(impresion, &QComboBox::currentIndexChanged, this, [this] {
        if (!mostrando_)
            LlenaFormatos();
    });
    connect(tarjeta, &QCheckBox::clicked, this, [this] { AplicaReglas(false); });
    // a box left with no number keeps what was typed (the rules would show
    // the field's former value over it, unsaid): the save refuses it
    for (QLineEdit* e : {copias, minimo})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!data::FieldBinding::UnreadIn(e))
                AplicaReglas(false);
        });
    // a new record's lists keep their defaults while its code is typed
    connect(dbeClave, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            MuestraListas();
    });

    ConsultaF2(dbeClave, [this] {
        QString codigo = dbeClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Tipos de Movimiento"),
                      QStringLiteral("movimientos_tipos"), codigo, descripcion);
    });
    ConsultaF2(cuenta, [this, cuenta] {
        QString codigo = cuenta->text(), descripcion;
        if (!BuscaCatalogo(0, QString(), QStringLiteral("I"), QStringLiteral("Cuentas Contables"),
                           QStringLiteral("cuentas_contables"), codigo, descripcion) ||
            !Editando())
            return;
        Datos()->FieldByName("cuenta_poliza").SetAsString(codigo.trimmed());
        Ligas()->Refresh();
    });
    ConsultaF2(clienteFin, [this, clienteFin] {
        QString codigo = clienteFin->text(), descripcion;
        if (!BuscaCatalogo(gIndiceBusquedaInicialClientes, QString(), QString(), QStringLiteral("Clientes"),
                           QStringLiteral("clientes"), codigo,
                           descripcion) ||
            !Editando())
            return;
        Datos()->FieldByName("cliente_factura_fin_dia").SetAsInteger(codigo.trimmed().toInt());
        Ligas()->Refresh();
    });

    // reports
    RangoReporte(rango, QStringLiteral("Todos los movimientos"), QStringLiteral("Movimiento Inicial:"),
                 QStringLiteral("Movimiento Final:"), QStringLiteral("Movimiento"),
                 QStringLiteral("select codigo_movimiento, descripcion from movimientos_tipos order by "
                                "codigo_movimiento"));
    {
        auto* caja = new QGroupBox(QStringLiteral("Reporte"));
        auto* h = new QHBoxLayout(caja);
        rbGenerales1 = new QRadioButton(QStringLiteral("Generales 1"));
        rbGenerales1->setObjectName("rbGenerales1");
        rbGenerales1->setChecked(true);
        rbGenerales2 = new QRadioButton(QStringLiteral("Generales 2"));
        rbGenerales2->setObjectName("rbGenerales2");
        h->addWidget(rbGenerales1);
        h->addWidget(rbGenerales2);
        static_cast<QVBoxLayout*>(pnlFiltroReporte->layout())->insertWidget(1, caja);
    }

    qryTipos_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryTipos_->SetName(QStringLiteral("qryTiposMovimiento"));
    Revisiones = {
        // the rules hold for every saved row, whatever was typed after them
        Regla([this](QString&, QWidget*&) {
            AplicaReglas(false);
            return true;
        }),
        Requerido("codigo_movimiento", dbeClave, QStringLiteral("Debe seleccionar la Clave.")),
        Requerido("descripcion", dbeDescripcion, QStringLiteral("Debe registrar la Descripción.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            const QString tipo = CodigoLista("tipo_de_operacion");
            if (tipo.isEmpty()) {
                mensaje = QStringLiteral("Debe seleccionar el tipo de operación.");
                control = cmbTipoOperacion;
                return false;
            }
            if (tipo == QLatin1String("B")) {
                const QString saldo = CodigoLista("afectar_saldo_cliente");
                if (saldo != QLatin1String("1") && saldo != QLatin1String("2")) {
                    mensaje = QStringLiteral("Debe registrar el número del saldo a afectar.");
                    control = cmbSaldoCliente;
                    return false;
                }
            }
            return true;
        }),
        Duplicado({"codigo_movimiento"}, dbeClave, QStringLiteral("La clave: %1, ya se encuentra registrada."),
                  [](const QStringList& k) {
                      QString tipo;
                      return DMCorvanta->ExisteTipoMovimiento(k[0], tipo);
                  },
                  {"codigo_movimiento", "descripcion"}),
    };
    Inicia(qryTipos_.get());
    LlenaRangoReporte();
}

TfrmCatTipoMovimientos::~TfrmCatTipoMovimientos() = default;

QComboBox* TfrmCatTipoMovimientos::NuevaLista(const QString& nombre, const QString& columna, const QStringList& items)
{
    QComboBox* c = ListaPrefijo(nombre, items);
    listas_.insert(columna, c);
    if (columna != QLatin1String("afectar_saldo_cliente"))
        controles_.insert(columna, c);
    return c;
}

bool TfrmCatTipoMovimientos::Editando() const
{
    return (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA")) && Datos() &&
           (Datos()->State() == data::DataSetState::Edit || Datos()->State() == data::DataSetState::Insert);
}

void TfrmCatTipoMovimientos::LlenaTipos()
{
    QStringList tipos;
    for (const TClaseOperacion& c : ClasesOperacion())
        if (!c.ofrecida || c.ofrecida())
            tipos << c.texto;
    const bool antes = mostrando_;
    mostrando_ = true;
    cmbTipoOperacion->clear();
    cmbTipoOperacion->addItems(tipos);
    mostrando_ = antes;
}

void TfrmCatTipoMovimientos::LlenaFormatos()
{
    const QString actual = cmbFormato->currentText();
    const QString impresion = CodigoLista("ticket_o_factura");
    QStringList formatos{" "};
    if ((gUsaFacturaElectronica && (impresion == QLatin1String("F") || impresion.isEmpty())) ||
        CodigoLista("tipo_de_operacion") == QLatin1String("R"))
        formatos << kFormatosElectronicos;
    formatos << kFormatosGraficos;
    // only ordinary files of the scripts folder itself, whatever the case of
    // their extension
    QDir dir(gDirectorioScripts.isEmpty() ? QStringLiteral(".") : gDirectorioScripts);
    for (const QString& a : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (a.endsWith(QLatin1String(".fdi"), Qt::CaseInsensitive))
            formatos << a.toUpper();   // mayúsculas: nombre de archivo
    const bool antes = mostrando_;
    mostrando_ = true;
    cmbFormato->clear();
    cmbFormato->addItems(formatos);
    // mayúsculas: nombre de archivo de formato
    const int i = cmbFormato->findText(actual.trimmed().isEmpty() ? QStringLiteral(" ") : actual.toUpper());
    cmbFormato->setCurrentIndex(qMax(0, i));
    mostrando_ = antes;
}

QString TfrmCatTipoMovimientos::CodigoLista(const QString& columna) const
{
    QComboBox* c = listas_.value(columna);
    if (!c || c->currentIndex() < 0)
        return columna == QLatin1String("imprime_ticket_depto") ? QStringLiteral("A") : QString();
    const QString texto = c->currentText();
    if (columna == QLatin1String("formato_impresion"))
        return texto.trimmed();
    if (columna == QLatin1String("codigo_pago_bancario"))
        return c->currentIndex() == 0 ? QString() : texto.trimmed().section(QLatin1Char(' '), 0, 0).left(3);
    if (columna == QLatin1String("tipo_moneda_factura"))
        return texto.trimmed().section(QLatin1Char(' '), 0, 0).left(3);
    return texto.trimmed().section(QLatin1Char(' '), 0, 0).left(1);
}

void TfrmCatTipoMovimientos::FijaLista(QComboBox* lista, const QString& columna, const QString& codigo)
{
    lista->setCurrentIndex(IndiceLista(lista, columna, codigo));
}

int TfrmCatTipoMovimientos::IndiceLista(QComboBox* lista, const QString& columna, const QString& codigo) const
{
    const QString valor = codigo.trimmed();
    int indice = -1;
    if (columna == QLatin1String("formato_impresion")) {
        indice = valor.isEmpty() ? 0 : lista->findText(valor.toUpper());   // mayúsculas: nombre de archivo de formato
    } else if (columna == QLatin1String("codigo_pago_bancario") && valor.isEmpty()) {
        indice = 0;
    } else {
        for (int i = 0; i < lista->count() && indice < 0; ++i) {
            const QString t = lista->itemText(i);
            if (valor.isEmpty() ? t.trimmed().isEmpty() : EmpiezaConCodigo(t, valor))
                indice = i;
        }
        if (indice < 0 && columna == QLatin1String("imprime_ticket_depto"))
            indice = 0;
    }
    return indice;
}

void TfrmCatTipoMovimientos::MuestraListas()
{
    if (!Datos() || !Datos()->Active())
        return;
    mostrando_ = true;
    LlenaFormatos();
    for (auto it = listas_.cbegin(); it != listas_.cend(); ++it)
        FijaLista(it.value(), it.key(), Datos()->FieldByName(it.key()).AsString());
    const bool abono = Datos()->FieldByName("tipo_de_operacion").AsString().trimmed() == QLatin1String("B");
    cmbSaldoCliente->setHidden(!abono);
    dbeSaldoCliente->setHidden(abono);
    mostrando_ = false;
}

void TfrmCatTipoMovimientos::HabilitaPaneles()
{
    const bool activo = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
                        Estado == QLatin1String("BUSCANDO");
    dbeClave->setEnabled(activo && Estado != QLatin1String("MODIFICA"));
    dbeDescripcion->setEnabled(activo);
    pagParametros->setEnabled(activo);
}

void TfrmCatTipoMovimientos::MuestraRegistro()
{
    if (!Estado.isEmpty())
        return;
    MuestraListas();
    HabilitaPaneles();
}

void TfrmCatTipoMovimientos::AplicaReglas(bool reponer)
{
    if (mostrando_ || !Editando())
        return;
    data::Query& d = *Datos();
    EntradaReglasTipoMov e;
    e.tipo = CodigoLista("tipo_de_operacion");
    e.codigo = d.FieldByName("codigo_movimiento").AsString();
    for (auto it = controles_.cbegin(); it != controles_.cend(); ++it)
        e.valores.insert(it.key(), listas_.contains(it.key()) ? CodigoLista(it.key())
                                                               : d.FieldByName(it.key()).AsString());
    e.valores.insert("afectar_saldo_cliente", cmbSaldoCliente->isHidden()
                                                  ? d.FieldByName("afectar_saldo_cliente").AsString()
                                                  : CodigoLista("afectar_saldo_cliente"));
    e.guardados = guardados_;
    if (!reponer) {
        // a save or a dependent field keeps what the user chose
        for (const char* c : {"datos_cliente_imprimir", "imprime_ticket_depto", "pedir_cliente"})
            e.guardados.insert(c, e.valores.value(c));
    }
    e.pagoAsociadoConEntrada = Lista("codigo_pago_bancario")->currentIndex() >= 0;
    const QHash<QString, EstadoControlTipoMov> r = ReglasTipoMovimiento(e);
    mostrando_ = true;
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        const QString& columna = it.key();
        const EstadoControlTipoMov& s = it.value();
        if (columna == QLatin1String("afectar_saldo_cliente")) {
            cmbSaldoCliente->setHidden(!s.visible);
            dbeSaldoCliente->setHidden(s.visible);
            dbeSaldoCliente->setEnabled(false);
            cmbSaldoCliente->setEnabled(s.visible);
            if (s.visible)
                FijaLista(cmbSaldoCliente, columna, s.valor);
            else if (d.FieldByName(columna).AsString() != s.valor)
                d.FieldByName(columna).SetAsString(s.valor);
            continue;
        }
        if (QWidget* w = controles_.value(columna))
            w->setEnabled(s.habilitado);
        if (QComboBox* c = listas_.value(columna)) {
            if (CodigoLista(columna) == s.valor)
                continue;
            FijaLista(c, columna, s.valor);
            // what the rules set is stored even when no entry shows it
            if (d.FieldByName(columna).AsString() != s.valor)
                d.FieldByName(columna).SetAsString(s.valor);
        } else if (d.FieldByName(columna).AsString() != s.valor) {
            d.FieldByName(columna).SetAsString(s.valor);
        }
    }
    mostrando_ = false;
    Ligas()->Refresh();
    LlenaFormatos();
}

bool TfrmCatTipoMovimientos::DespuesDeIniciar(Operacion op)
{
    guardados_.clear();
    HabilitaPaneles();
    if (op == Operacion::Nuevo) {
        FijaValorCasillas(QStringLiteral("N"));
        mostrando_ = true;
        ReiniciaCombos();
        mostrando_ = false;
        pagParametros->setCurrentIndex(0);
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
        AplicaReglas(true);
    } else if (op == Operacion::Editar) {
        data::Query& d = *Datos();
        for (int i = 0; i < d.FieldCount(); ++i)
            guardados_.insert(d.Fields(i).FieldName(), d.Fields(i).AsString());
        dbeClave->setEnabled(false);
        pagParametros->setCurrentIndex(0);
        AplicaReglas(true);
    }
    return true;
}

void TfrmCatTipoMovimientos::TeclaEnRejillaEnOperacion()
{
    PageControl->setCurrentWidget(TbShtReg);
    pagParametros->setCurrentIndex(0);
    HabilitaPaneles();
    dbeClave->setEnabled(Estado == QLatin1String("ALTA"));
    AplicaReglas(false);
}

bool TfrmCatTipoMovimientos::eventFilter(QObject* objeto, QEvent* evento)
{
    // back from its own open list the choice is being made: refilling the
    // list then would lose it
    if (objeto == cmbFormato && evento->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
        LlenaFormatos();
    return TFrmCatalogo::eventFilter(objeto, evento);
}

bool TfrmCatTipoMovimientos::Valida(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    const QString serie = d.FieldByName("serie_facturacion").AsString().trimmed();
    if (EsSerieReservada(serie)) {
        mensaje = "Clave folio movimiento " + serie + " reservada por el Corvanta. Utilice otra clave";
        d.FieldByName("serie_facturacion").SetAsString(QString());
        Ligas()->Refresh();
        control = Control("serie_facturacion");
        return false;
    }
    // a reprint prints each document with the number it was issued with
    if (CodigoLista("tipo_de_operacion") == QLatin1String("R") && !serie.isEmpty()) {
        mensaje = QStringLiteral("Una operación de reimpresión imprime cada documento con su propio folio: no lleva "
                                 "clave folio movimiento");
        d.FieldByName("serie_facturacion").SetAsString(QString());
        Ligas()->Refresh();
        control = Control("serie_facturacion");
        return false;
    }
    return true;
}

void TfrmCatTipoMovimientos::EscribeControlesNoLigados()
{
    if (!Editando())
        return;
    data::Query& d = *Datos();
    for (auto it = listas_.cbegin(); it != listas_.cend(); ++it) {
        if (it.key() == QLatin1String("afectar_saldo_cliente") && cmbSaldoCliente->isHidden())
            continue;
        // a list that shows no entry (a stored value it does not offer, a
        // blank), or still the entry of the stored value, leaves the column
        // as it is: only what the user chose goes back
        const int actual = it.value()->currentIndex();
        if (actual < 0 || actual == IndiceLista(it.value(), it.key(), d.FieldByName(it.key()).AsString()))
            continue;
        const QString codigo = CodigoLista(it.key());
        if (d.FieldByName(it.key()).AsString() != codigo)
            d.FieldByName(it.key()).SetAsString(codigo);
    }
}

void TfrmCatTipoMovimientos::DespuesDeConfirmar()
{
    if (Estado == QLatin1String("BAJA"))
        return;
    const QString serie = Datos()->FieldByName("serie_facturacion").AsString().trimmed();
    const QString clave = Datos()->FieldByName("codigo_movimiento").AsString().trimmed();
    if (!serie.isEmpty() && !DMCorvanta->ExisteFolio(serie, 0))
        DMCorvanta->AgregaFolio(serie, "OPERACION " + clave, 0);
}

void TfrmCatTipoMovimientos::AlCancelar(const QString&)
{
    guardados_.clear();
}

void TfrmCatTipoMovimientos::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    if (!AbreDatosDelRango(q, rango, QStringLiteral("m")))
        return;
    const bool primero = rbGenerales1->isChecked();
    QList<ColumnaLeyenda> columnas;
    if (primero)
        for (const ColumnaLeyenda& c : kGenerales1)
            columnas << c;
    else
        for (const ColumnaLeyenda& c : kGenerales2)
            columnas << c;
    report::Report r;
    r.title = QStringLiteral("Catálogo de tipos de movimientos en el inventario");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Movimiento inicial: " + rango.TextoInicial(), "Movimiento final  : " + rango.TextoFinal()});
    QList<ColumnaReporte> lista = {{"Clave", "codigo_movimiento", 0, 34}, {"Descripción", "descripcion", 36, 150}};
    // each column under a short heading the footer's legend explains
    const double ancho = (720.0 - 190) / columnas.size();
    QStringList leyenda;
    for (int i = 0; i < columnas.size(); ++i) {
        const QString codigo = QStringLiteral("C%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString campo = QString::fromLatin1(columnas[i].campo);
        const bool numero = campo.startsWith(QLatin1String("importe")) || campo.startsWith(QLatin1String("ptje"));
        // the amounts keep their mask, aligned left as the others
        lista << ColumnaReporte{codigo, campo, 190 + i * ancho, ancho - 1, false,
                  numero ? QStringLiteral("###,##0.00") : QString()};
        leyenda << codigo + " " + QString::fromUtf8(columnas[i].leyenda);
    }
    AgregaColumnasReporte(r, lista, 20, 14);
    AgregaLeyendaReporte(r, leyenda);
    ImprimeReporte(r, q);
}
