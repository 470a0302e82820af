#include "backoffice/catalogs/CvnCatCaja.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTabWidget>

#include "backoffice/catalogs/CvnCatFuncion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/startup/CvnCaja.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"

namespace {
constexpr int kFuncionModifica = 207;

struct Documento {
    const char* etiqueta;
    const char* sufijo;     // impresora_<sufijo>, id_impresora_<sufijo>
    const char* mensaje;    // "... para la impresora de <mensaje>"
};
const Documento kDocumentos[] = {
    {"Tickets:", "ticket", "tickets."},       {"Cortes:", "cortes", "cortes."},
    {"Catálogos:", "catalogos", "catálogos."}, {"Reportes:", "reportes", "reportes."},
    {"Facturas:", "facturas", "facturas."},   {"Endosos:", "endosos", "endosos."},
    {"Pedidos:", "pedidos", "pedidos."},      {"Etiquetas", "etiquetas", "etiquetas."},
};

QString PrimeraPalabra(const QComboBox* c) { return c->currentText().trimmed().section(QLatin1Char(' '), 0, 0); }

// The item whose leading characters are the value (first item for none).
void Posiciona(QComboBox* c, const QString& valor)
{
    const QString v = valor.trimmed();
    for (int i = 0; i < c->count(); ++i)
        if (!v.isEmpty() && c->itemText(i).trimmed().section(QLatin1Char(' '), 0, 0) == v) {
            c->setCurrentIndex(i);
            return;
        }
    c->setCurrentIndex(v.isEmpty() && c->count() > 0 && c->itemText(0).trimmed().isEmpty() ? 0 : -1);
}
} // namespace

// estado: proceso: a seam set at start (or by tests), the same for every operation
std::function<QStringList()> TfrmCatCaja::ImpresorasSistema = [] { return QPrinterInfo::availablePrinterNames(); };

TfrmCatCaja::TfrmCatCaja(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatCaja");
    setWindowTitle(QStringLiteral("Catálogo de Cajas"));
    Describe({.tabla = QStringLiteral("cajas"),
              .llave = {QStringLiteral("numero")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Caja"),
              .busqueda = QStringLiteral("Cajas")});

    edtNumero = EditTexto("edtNumero", "numero");
    edtNombre = EditMayusculas("edtNombre", "nombre", 20);
    lblCajaEnTurno = new QLabel;
    lblCajaEnTurno->setObjectName("lblCajaEnTurno");
    AgregaRenglon(QStringLiteral("Caja:"), edtNumero, lblCajaEnTurno);
    AgregaRenglon(QStringLiteral("Nombre:"), edtNombre);

    pagDetalle = new QTabWidget;
    pagDetalle->setObjectName("pagDetalle");
    auto* generales = new QWidget;
    generales->setObjectName("TabGenerales");
    auto* g = new QGridLayout(generales);
    int fila = 0;
    auto renglon = [&](const QString& etiqueta, QWidget* w) {
        g->addWidget(new QLabel(etiqueta), fila, 0);
        g->addWidget(w, fila++, 1, 1, 2);
    };
    cmbTipoMaquina = ListaPrefijo("cmbTipoMaquina", {QStringLiteral("P  PC"), QStringLiteral("8  IBM 4684"),
                                                     QStringLiteral("9  IBM 4694"), QStringLiteral("S IBM SUREPOS")});
    cmbOperacion = new QComboBox;
    cmbOperacion->setObjectName("cmbOperacion");
    cmbExistencias = ListaPrefijo("cmbExistencias", {QStringLiteral("C  MUESTRA CANTIDAD"),
                                                     QStringLiteral("H  MUESTRA SI HAY"), QStringLiteral("N  NO MOSTRAR")});
    cmbCodigoImprimir = ListaPrefijo("cmbCodigoImprimir", {QStringLiteral("A   CORVANTA"), QStringLiteral("B   BARRAS"),
                                                           QStringLiteral("L   ALTERNO"), QStringLiteral("N   NINGUNO")});
    cmbFormaVender = ListaPrefijo("cmbFormaVender", {QStringLiteral("A  POR ARTICULO"),
                                                     QStringLiteral("D  POR DEPARTAMENTO")});
    chkCambiaCajero = CasillaSN("chkCambiaCajero", QStringLiteral("Cambia cajero cada venta:"),
                                "cambia_cajero_cada_venta");
    chkImprimeCorte = CasillaSN("chkImprimeCorte", QStringLiteral("Imprime corte inicial cajero:"),
                                "imprime_corte_inicial");
    edtMinutos = EditTexto("edtMinutos", "minutos_importacion");
    renglon(QStringLiteral("Tipo de máquina:"), cmbTipoMaquina);
    renglon(QStringLiteral("Tipo de operación más común:"), cmbOperacion);
    renglon(QStringLiteral("Muestra existencia en pantalla:"), cmbExistencias);
    renglon(QStringLiteral("Codigo de artículo a imprimir:"), cmbCodigoImprimir);
    renglon(QStringLiteral("Forma de vender:"), cmbFormaVender);
    g->addWidget(chkCambiaCajero, fila++, 0, 1, 3);
    g->addWidget(chkImprimeCorte, fila++, 0, 1, 3);
    renglon(QStringLiteral("Procesar importaciones  automáticas cada (minutos):"), edtMinutos);
    rgpFormaUsuarios = new QGroupBox(QStringLiteral("Forma de pedir Usuarios y Claves"));
    rgpFormaUsuarios->setObjectName("rgpFormaUsuarios");
    FormaUsuarios = new QButtonGroup(this);
    auto* fu = new QGridLayout(rgpFormaUsuarios);
    const char* formas[] = {"Usuario y Clave Secreta", "Usuario y Huella Digital", "Solo Huella Digital"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(formas[i]));
        FormaUsuarios->addButton(r, i);
        fu->addWidget(r, i, 0);
    }
    rgpFormaUsuarios->setVisible(gHuellaHabilitada);
    g->addWidget(rgpFormaUsuarios, fila++, 0, 1, 3);
    auto* impresion = new QGroupBox(QStringLiteral("Impresión"));
    impresion->setObjectName("gbxImpresion");
    auto* gi = new QGridLayout(impresion);
    gi->addWidget(new QLabel(QStringLiteral("IMPRESORA")), 0, 1);
    gi->addWidget(new QLabel(QStringLiteral("TIPO IMPRESORA")), 0, 2);
    int n = 1;
    for (const Documento& d : kDocumentos) {
        auto* nombre = new QComboBox;
        nombre->setObjectName(QStringLiteral("cmbImpresora_") + d.sufijo);
        // a CUPS queue, a device path or a folder ending in "/" may be typed
        nombre->setEditable(true);
        nombre->setInsertPolicy(QComboBox::NoInsert);
        auto* tipo = new QComboBox;
        tipo->setObjectName(QStringLiteral("cmbTipoImpresora_") + d.sufijo);
        Impresoras << nombre;
        TiposImpresora << tipo;
        gi->addWidget(new QLabel(QString::fromUtf8(d.etiqueta)), n, 0);
        gi->addWidget(nombre, n, 1);
        gi->addWidget(tipo, n++, 2);
    }
    g->addWidget(impresion, fila++, 0, 1, 3);
    pagDetalle->addTab(generales, QStringLiteral("Generales"));

    auto* leyendas = new QWidget;
    leyendas->setObjectName("TabLeyendas");
    auto* gl = new QGridLayout(leyendas);
    for (int b = 0; b < 2; ++b) {
        auto* caja = new QGroupBox(b == 0 ? QStringLiteral("Leyenda arriba") : QStringLiteral("Leyenda abajo"));
        auto* gc = new QGridLayout(caja);
        for (int i = 1; i <= 3; ++i) {
            const QString campo = QString(b == 0 ? "leyenda_arriba%1" : "leyenda_abajo%1").arg(i);
            gc->addWidget(new QLabel(QString("Leyenda %1:").arg(i)), i, 0);
            gc->addWidget(EditMayusculas("edt_" + campo, campo, 45), i, 1);
        }
        gl->addWidget(caja, b, 0);
    }
    pagDetalle->addTab(leyendas, QStringLiteral("Leyendas"));
    AgregaRenglon(QString(), pagDetalle);

    ConsultaF2(edtNumero, [this] {
        QString codigo = edtNumero->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Cajas"), QStringLiteral("cajas"), codigo, descripcion);
    });
    connect(edtNumero, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            MuestraRegistro();
    });

    // the operation types and the printer definitions
    LlenaCombo(*DMCorvanta->qryTemp, *cmbOperacion, QStringLiteral("MOV"), QString(), false);
    for (QComboBox* tipo : TiposImpresora) {
        tipo->addItem(QString());
        data::Query& q = *DMCorvanta->qryTemp;
        q.Close();
        q.SetSQL(QStringLiteral("SELECT id_impresora,tipo_impresora,nombre FROM impresoras ORDER BY id_impresora"));
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                tipo->addItem(TextoRenglonCombo(q));
        q.Close();
    }

    RangoReporte(rango, QStringLiteral("Todas las cajas"), QStringLiteral("Caja Inicial:"),
                 QStringLiteral("Caja Final:"), QStringLiteral("Caja"),
                 QStringLiteral("select numero, nombre from cajas order by numero"));
    Revisiones = {
        Requerido("numero", edtNumero, QStringLiteral("Debe seleccionar la Clave.")),
        Requerido("nombre", edtNombre, QStringLiteral("Debe registrar el Nombre de la caja.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            for (int i = 0; i < Impresoras.size(); ++i) {
                // a longer name would be stored cut, naming another queue or folder
                if (Impresoras[i]->currentText().trimmed().size() > kLongitudImpresoraCaja) {
                    mensaje = QStringLiteral("El nombre de la impresora de ") +
                              QString::fromUtf8(kDocumentos[i].mensaje).chopped(1) + " tiene más de " +
                              QString::number(kLongitudImpresoraCaja) + " caracteres.";
                    pagDetalle->setCurrentIndex(0);
                    control = Impresoras[i];
                    return false;
                }
                if (!Impresoras[i]->currentText().trimmed().isEmpty() &&
                    PrimeraPalabra(TiposImpresora[i]).isEmpty()) {
                    mensaje = QStringLiteral("Debe seleccionar el tipo de impresora, para la impresora de ") +
                              QString::fromUtf8(kDocumentos[i].mensaje);
                    pagDetalle->setCurrentIndex(0);
                    control = TiposImpresora[i];
                    return false;
                }
            }
            return true;
        }),
        Duplicado({"numero"}, edtNumero, QStringLiteral("La caja: %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteCaja(qint16(k[0].toInt())); }, {"numero"}),
        Duplicado({"nombre"}, edtNombre, QStringLiteral("El nombre de la caja: %1, ya se encuentra registrado."),
                  [](const QStringList& k) { return DMCorvanta->ExisteNombreCaja(k[0]); }, {"nombre"}),
    };
    Inicia(ConsultaPropia(this, QStringLiteral("qryCaja")));
    Datos()->Locate("numero", int(gCaja));
    LlenaRangoReporte();
    MuestraRegistro();
}


void TfrmCatCaja::LlenaImpresoras()
{
    const QStringList sistema = ImpresorasSistema ? ImpresorasSistema() : QStringList();
    for (int i = 0; i < Impresoras.size(); ++i) {
        QComboBox* c = Impresoras[i];
        c->clear();
        c->addItem(QString());
        c->addItems(sistema);
        // a stored name this workstation does not know stays selectable
        const QString guardada = Datos() && Datos()->Active()
                                     ? Datos()->FieldByName(QStringLiteral("impresora_") + kDocumentos[i].sufijo)
                                           .AsString()
                                           .trimmed()
                                     : QString();
        if (!guardada.isEmpty() && c->findText(guardada) < 0)
            c->addItem(guardada);
        c->setCurrentIndex(qMax(0, c->findText(guardada)));
    }
}

void TfrmCatCaja::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active() || mostrando_)
        return;
    mostrando_ = true;
    data::Query& d = *Datos();
    if (Estado.isEmpty() || Estado == QLatin1String("BAJA")) {
        Posiciona(cmbTipoMaquina, d.FieldByName("tipo_de_maquina").AsString());
        Posiciona(cmbCodigoImprimir, d.FieldByName("codigo_imprimir").AsString());
        Posiciona(cmbExistencias, d.FieldByName("muestra_existencias_pantalla").AsString());
        Posiciona(cmbOperacion, d.FieldByName("tipo_operacion_mas_comun").AsString());
        Posiciona(cmbFormaVender, d.FieldByName("forma_vender").AsString());
        LlenaImpresoras();
        for (int i = 0; i < TiposImpresora.size(); ++i)
            Posiciona(TiposImpresora[i],
                      d.FieldByName(QStringLiteral("id_impresora_") + kDocumentos[i].sufijo).AsString());
        if (QAbstractButton* b = FormaUsuarios->button(d.FieldByName("forma_operar_usuarios").AsString().toInt()))
            b->setChecked(true);
    }
    cmbFormaVender->setEnabled(false);
    lblCajaEnTurno->setText(!d.IsEmpty() && d.FieldByName("numero").AsInteger() == int(gCaja)
                                ? QStringLiteral("* Caja en turno")
                                : QString());
    if (Estado.isEmpty())
        edtNumero->setEnabled(true);
    mostrando_ = false;
}

bool TfrmCatCaja::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        for (QComboBox* c : findChildren<QComboBox*>())
            if (PnlCat->isAncestorOf(c))
                c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        for (QComboBox* c : Impresoras)
            c->setEditText(QString());
        cmbFormaVender->setEnabled(false);
        // a new till's yes/no settings start as 'N', never blank
        FijaValorCasillas(QStringLiteral("N"));
        pagDetalle->setCurrentIndex(0);
        edtNumero->setEnabled(true);
        edtNumero->setFocus();
    } else if (op == Operacion::Editar) {
        edtNumero->setEnabled(false);
        cmbFormaVender->setEnabled(false);
        edtNombre->setFocus();
        pagDetalle->setCurrentIndex(0);
    }
    return true;
}

void TfrmCatCaja::EscribeControlesNoLigados()
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    data::Query& d = *Datos();
    if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
        d.Edit();
    auto escribe = [&d](const QString& campo, const QString& valor) {
        if (d.FieldByName(campo).AsString().trimmed() != valor)
            d.FieldByName(campo).SetAsString(valor);
    };
    // a list that shows no entry (a stored value it does not offer) leaves
    // its column as it is
    auto escribeLista = [&escribe](const QString& campo, const QComboBox* lista, int ancho = -1) {
        if (lista->currentIndex() >= 0)
            escribe(campo, PrimeraPalabra(lista).left(ancho));
    };
    escribeLista("tipo_de_maquina", cmbTipoMaquina);
    escribeLista("codigo_imprimir", cmbCodigoImprimir);
    escribeLista("muestra_existencias_pantalla", cmbExistencias);
    escribeLista("tipo_operacion_mas_comun", cmbOperacion, 4);
    escribeLista("forma_vender", cmbFormaVender);
    for (int i = 0; i < Impresoras.size(); ++i) {
        escribe(QStringLiteral("impresora_") + kDocumentos[i].sufijo, Impresoras[i]->currentText().trimmed());
        escribeLista(QStringLiteral("id_impresora_") + kDocumentos[i].sufijo, TiposImpresora[i], 6);
    }
    if (FormaUsuarios->checkedId() >= 0)
        escribe("forma_operar_usuarios", QString::number(FormaUsuarios->checkedId()));
}

// This workstation's till takes its new settings at once.
void TfrmCatCaja::DespuesDeConfirmar()
{
    if (Datos()->FieldByName("numero").AsInteger() == int(gCaja) && DMComun)
        DMComun->LocalizaCaja(gCaja, QString());
}

void TfrmCatCaja::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    // the whole till number bounds the range (tills 100 and up included)
    if (!AbreDatosDelRango(q, rango, QStringLiteral("c")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catálogo de Configuración de Cajas");
    EncabezadoReporte(r, r.title, {"Caja inicial: " + rango.TextoInicial(), "Caja final  : " + rango.TextoFinal()});
    AgregaColumnasReporte(r, {{"Caja", "numero", 0, 40, true},
                              {"Nombre", "nombre", 50, 160},
                              {"Oper", "tipo_operacion_mas_comun", 215, 40},
                              {"TT", "tipo_teclado", 260, 25},
                              {"CC", "cambia_cajero_cada_venta", 290, 25},
                              {"TD", "tipo_de_maquina", 320, 25},
                              {"MI", "modelo_impresor", 350, 25},
                              {"ME", "muestra_existencias_pantalla", 380, 25},
                              {"CI", "imprime_corte_inicial", 410, 25},
                              {"IC", "codigo_imprimir", 440, 25},
                              {"CB", "tipo_impresora", 470, 25},
                              {"FV", "forma_vender", 500, 25}});
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 36, "Leyenda");
    report::Item t;
    t.text = QStringLiteral("FV Forma de vender, CC Cajero cada venta, TD Tipo de máquina, TT Tipo de teclado, "
                            "MI Modelo impresora, ME Muestra existencia, CI Imprime corte inicial, IC Imprime código, "
                            "CB Tipo impresor barras");
    t.width = 700;
    pie.Add(t);
    ImprimeReporte(r, q);
}
