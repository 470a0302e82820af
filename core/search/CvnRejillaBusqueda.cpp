#include "core/search/CvnRejillaBusqueda.h"

#include <QApplication>
#include <QBrush>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include "core/dialogs/CvnAvisos.h"
#include "core/devices/CvnScanner.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/TPString.h"
#include "platform/files/Encoding.h"

QString CaracteresNoBuscables(const QString& texto) { return files::OutsideWindows1252(texto); }

QString RevisaTextoBusqueda(const QString& texto)
{
    const QString fuera = CaracteresNoBuscables(texto);
    if (fuera.isEmpty())
        return {};
    return QString::fromUtf8("No se puede buscar con los caracteres: ") + fuera +
           QString::fromUtf8(". Use solo letras, números y signos del español.");
}

QString RevisaTextoDato(const QString& texto)
{
    const QString fuera = files::OutsideWindows1252(texto);
    if (fuera.isEmpty())
        return {};
    return QString::fromUtf8("No se pueden guardar los caracteres: ") + fuera +
           QString::fromUtf8(". Use solo letras, números y signos del español.");
}

TValidaMayusculas::TValidaMayusculas(int limite, QObject* parent, bool mayusculas, TUsoCaja uso)
    : QValidator(parent), limite_(limite), mayusculas_(mayusculas), uso_(uso)
{
}

QValidator::State TValidaMayusculas::validate(QString& texto, int&) const
{
    const QString aviso =
        uso_ == TUsoCaja::Busqueda ? RevisaTextoBusqueda(texto) : RevisaTextoDato(texto);
    if (!aviso.isEmpty()) {
        // told once the box is left alone: never from inside its edit
        if (!avisoPendiente_) {
            avisoPendiente_ = true;
            QTimer::singleShot(0, this, [this, aviso] {
                avisoPendiente_ = false;
                MuestraAviso(false, false, aviso);
            });
        }
        return Invalid;
    }
    if (mayusculas_)
        texto = Mayusculas(texto);
    return limite_ > 0 && texto.size() > limite_ ? Invalid : Acceptable;
}

QString TituloCliente(const QString& campo)
{
    static const QHash<QString, QString> titulos = {
        {"numero_cliente", "Número"}, {"sucursal", "Sucursal"}, {"nombre", "Nombre"},
        {"rfc", "RFC"}, {"codigo_alterno", "No. Alterno"}, {"telefono", "Teléfono"},
        {"tarjeta_cf", "No. Frecuente"}, {"grupo_pertenece", "Grupo"},
        {"area_pertenece", "Area pertenece"}, {"nombre_comercial", "Nombre Comercial"},
        {"direccion", "Calle"}, {"colonia", "Colonia"}, {"delegacion", "Delegación"},
        {"ciudad", "Ciudad"}, {"codigo_postal", "C.Postal"},
        {"direccion_entrega", "Calle Entrega"}, {"colonia_entrega", "Colonia Entrega"},
        {"delegacion_entrega", "Delegación Entrega"}, {"ciudad_entrega", "Ciudad Entrega"},
        {"codigo_postal_entrega", "C.Postal Entrega"}, {"status", "Estatus"},
        {"muestra_saldo", "Muestra saldo"}, {"descuento", "% Descuento"},
        {"bonificacion", "Bonificación"}, {"limite_credito1", "Límite Crédito 1"},
        {"limite_credito2", "Límite Crédito 2"}, {"saldo_actual1", "Saldo 1"},
        {"saldo_actual2", "Saldo 2"}, {"cuenta_contable", "Cuenta contable"},
        {"fecha_alta", "Fecha de alta"}, {"fecha_ult_compra", "Ultima compra"},
        {"puntos_acumulados", "Acumulados"}, {"puntos_utilizados", "Utilizados"},
        {"fecha_acumula", "Ultima operación"}, {"status_tarjeta_cf", "Estatus Frecuente"},
        {"dias_credito", "Días de Crédito"}, {"contacto1", "Contacto 1"},
        {"contacto2", "Contacto 2"}, {"numero_fax", "Fax"}, {"email", "Correo"},
        {"tipo_cliente", "Tipo cliente"}, {"ano_compra1", "Año compra 1"},
        {"veces_compra1", "Veces compra 1"}, {"total_compra1", "Importe compra 1"},
        {"ano_compra2", "Año compra 2"}, {"veces_compra2", "Veces compra 2"},
        {"total_compra2", "Importe compra 2"}, {"ano_compra3", "Año compra 3"},
        {"veces_compra3", "Veces compra 3"}, {"total_compra3", "Importe compra 3"},
        {"modificado", "Modificado"}, {"cod_vendedor", "Vendedor"}};
    return titulos.value(campo.toLower(), campo);   // mayúsculas: nombre de columna
}

namespace {

// Whole names a window titles its own way.
const QHash<QString, QString>& TitulosDeColumnas()
{
    static const QHash<QString, QString> titulos = {
        {"cod_definicion", "Código"}, {"cod_categoria", "Categoría"},
        {"descripcion", "Descripción"}, {"id_sucursal", "Sucursal"},
        {"id_movimiento", "Id. Movimiento"}, {"fecha_hora_movim", "Fecha Movim."},
        {"cod_movimiento", "Tipo Mov."}, {"num_documento", "Num.Docto."},
        {"num_pedido", "Num.Pedido"}, {"num_factura", "Num.Factura"},
        {"num_cliente", "Num.Cliente"}, {"cod_provedor", "Proveedor"},
        {"codigo_articulo", "Código Artículo"}, {"cod_articulo", "Código Artículo"},
        {"descripcion_larga", "Descripción"}, {"descripcion_corta", "Descripción Corta"},
        {"codigo_movimiento", "Clave"}, {"clave_usuario", "Usuario"},
        {"autoinc", "Consecutivo"}};
    return titulos;
}

// Words of column names as a title writes them; a word not here is
// capitalised, "...cion" and "...sion" take their accent.
const QHash<QString, QString>& PalabrasDeColumnas()
{
    static const QHash<QString, QString> palabras = {
        {"cod", "Código"}, {"codigo", "Código"}, {"codigos", "Códigos"}, {"num", "Num."},
        {"numero", "Número"}, {"id", "Id."}, {"desc", "Desc."}, {"movim", "Movimiento"},
        {"movto", "Movimiento"}, {"movtos", "Movimientos"}, {"ptje", "%"}, {"porcentaje", "%"},
        {"provedor", "Proveedor"}, {"provedores", "Proveedores"}, {"iva", "IVA"}, {"ieps", "IEPS"},
        {"rfc", "RFC"}, {"curp", "CURP"}, {"cfd", "CFD"}, {"cfdi", "CFDI"}, {"pac", "PAC"},
        {"sat", "SAT"}, {"uuid", "UUID"}, {"url", "URL"}, {"ip", "IP"}, {"cp", "C.P."},
        {"telefono", "Teléfono"}, {"credito", "Crédito"}, {"limite", "Límite"},
        {"ultima", "Última"}, {"ultimo", "Último"}, {"ult", "Últ."}, {"maximo", "Máximo"},
        {"maxima", "Máxima"}, {"minimo", "Mínimo"}, {"minima", "Mínima"}, {"cate", "Categoría"},
        {"categoria", "Categoría"}, {"categorias", "Categorías"}, {"articulo", "Artículo"},
        {"articulos", "Artículos"}, {"artic", "Artículo"}, {"autoinc", "Consecutivo"},
        {"electronica", "Electrónica"}, {"electronico", "Electrónico"}, {"poliza", "Póliza"},
        {"dias", "Días"}, {"dia", "Día"}, {"razon", "Razón"}, {"pais", "País"},
        {"bascula", "Báscula"}, {"unico", "Único"}, {"unica", "Única"}, {"grafica", "Gráfica"},
        {"ano", "Año"}, {"anio", "Año"}, {"contrasena", "Contraseña"}, {"password", "Contraseña"},
        {"email", "Correo"}, {"mail", "Correo"}, {"suc", "Suc."}, {"cte", "Cliente"},
        {"vta", "Venta"}, {"vtas", "Ventas"}, {"tel", "Tel."}, {"imp", "Importe"},
        {"cant", "Cantidad"}, {"status", "Estatus"}, {"proximo", "Próximo"},
        {"proxima", "Próxima"}, {"rapida", "Rápida"}, {"rapido", "Rápido"}, {"mas", "Más"},
        {"telefonos", "Teléfonos"}, {"depto", "Depto."}, {"pesos", "Pesos"},
        {"dolares", "Dólares"}, {"metodo", "Método"}, {"periodo", "Período"},
        {"genero", "Género"}, {"numerico", "Numérico"}, {"pagina", "Página"},
        {"catalogo", "Catálogo"}, {"catalogos", "Catálogos"}, {"huella", "Huella"},
        {"via", "Vía"}, {"calculo", "Cálculo"}, {"titulo", "Título"}, {"aplicacion", "Aplicación"},
        {"x", "x"}, {"y", "y"}, {"de", "de"}, {"del", "del"}, {"en", "en"}, {"por", "por"},
        {"a", "a"}, {"al", "al"}, {"sin", "sin"}, {"con", "con"}};
    return palabras;
}

QString PalabraDeColumna(const QString& palabra)
{
    // a number at its end stands apart: "cate1" is "Categoría 1"
    qsizetype fin = palabra.size();
    while (fin > 0 && palabra.at(fin - 1).isDigit())
        --fin;
    const QString raiz = palabra.left(fin);
    const QString numero = palabra.mid(fin);
    QString texto;
    if (raiz.isEmpty()) {
        texto = numero;
    } else {
        texto = PalabrasDeColumnas().value(raiz);
        if (texto.isEmpty()) {
            texto = raiz;
            if (texto.endsWith(QLatin1String("cion")) || texto.endsWith(QLatin1String("sion")))
                texto.replace(texto.size() - 2, 1, QString::fromUtf8("ó"));
            texto[0] = texto.at(0).toUpper();   // mayúsculas: título mostrado
        }
        if (!numero.isEmpty())
            texto += QLatin1Char(' ') + numero;
    }
    return texto;
}

} // namespace

bool EsNombreDeColumna(const QString& texto)
{
    // one lower-case word, or words of any case joined by "_" ("cfd_UUID")
    static const QRegularExpression nombre(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*_?$"),
                                           // mayúsculas: nombre de columna
                                           QRegularExpression::CaseInsensitiveOption);
    // mayúsculas: nombre de columna
    return nombre.match(texto).hasMatch() && (texto.contains(QLatin1Char('_')) || texto == texto.toLower());
}

QString TituloDeColumna(const QString& nombre)
{
    if (!EsNombreDeColumna(nombre))
        return nombre;
    const QString campo = nombre.toLower();   // mayúsculas: nombre de columna
    const QString propio = TitulosDeColumnas().value(campo);
    if (!propio.isEmpty())
        return propio;
    QStringList palabras;
    for (const QString& p : campo.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        palabras << PalabraDeColumna(p);
    QString titulo = palabras.join(QLatin1Char(' '));
    if (!titulo.isEmpty())
        titulo[0] = titulo.at(0).toUpper();   // mayúsculas: título mostrado
    return titulo;
}

QVariant TModeloRejillaBusqueda::headerData(int seccion, Qt::Orientation orientacion,
                                            int rol) const
{
    if (orientacion == Qt::Horizontal && rol == Qt::BackgroundRole && seccion >= 0 &&
        seccion <= ultimaColumna)
        return QBrush(seccion == columnaBusqueda ? kColorColumnaBusqueda : kColorTituloBusqueda);
    const QVariant titulo = data::DataSetModel::headerData(seccion, orientacion, rol);
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole) {
        QString texto = titulo.toString();
        if (titulosClientes)
            texto = TituloCliente(texto);
        return TituloDeColumna(texto);
    }
    return titulo;
}

void TModeloRejillaBusqueda::Repinta()
{
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

data::DataSetModel::Column ColumnaRejilla(const QString& campo, const QString& titulo, int ancho,
                                          const QString& formato, Qt::Alignment alineacion)
{
    data::DataSetModel::Column c;
    c.field = campo;
    c.title = titulo;
    c.width = ancho;
    c.format = formato;
    c.readOnly = true;
    c.alignment = alineacion;
    return c;
}

QHBoxLayout* FilaBusqueda(QWidget* dialogo, const QString& texto, int limite, QLabel*& etiqueta,
                          QLineEdit*& caja)
{
    auto* fila = new QHBoxLayout;
    etiqueta = new QLabel(texto, dialogo);
    etiqueta->setObjectName(QStringLiteral("lblBuscar"));
    caja = new QLineEdit(dialogo);
    caja->setObjectName(QStringLiteral("edtBuscar"));
    caja->setValidator(new TValidaMayusculas(limite, caja));
    fila->addWidget(etiqueta);
    fila->addWidget(caja, 1);
    return fila;
}

QTableView* CreaRejillaBusqueda(QWidget* dialogo, const char* nombre, bool porRenglon)
{
    auto* rejilla = new QTableView(dialogo);
    rejilla->setObjectName(QLatin1String(nombre));
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    rejilla->setSelectionBehavior(porRenglon ? QAbstractItemView::SelectRows
                                             : QAbstractItemView::SelectItems);
    rejilla->setTabKeyNavigation(false);
    rejilla->horizontalHeader()->setSectionsClickable(true);
    rejilla->verticalHeader()->setDefaultSectionSize(rejilla->fontMetrics().height() + 4);
    return rejilla;
}

QStatusBar* CreaBarraEstado(QWidget* dialogo)
{
    auto* barra = new QStatusBar(dialogo);
    barra->setObjectName(QStringLiteral("StatusBar1"));
    barra->setSizeGripEnabled(false);
    return barra;
}

void RechazaBusqueda(QWidget* caja, const QString& mensaje)
{
    MuestraAviso(false, false, mensaje);
    caja->setFocus();
}

bool ScanerConfigurado()
{
    return !gPuertoScaner.isEmpty() && gBaudRatePuertoScaner != 0;
}

QTimer* CreaEsperaScaner(QObject* dueno, int intervalo, QSerialPort* const& puerto,
                         std::function<void(QSerialPort&)> lee)
{
    auto* espera = new QTimer(dueno);
    espera->setSingleShot(true);
    espera->setInterval(intervalo);
    QObject::connect(espera, &QTimer::timeout, dueno, [&puerto, lee = std::move(lee)] {
        if (puerto)
            lee(*puerto);
    });
    return espera;
}

namespace {

QSerialPort* CreaPuertoScaner(QObject* dueno, QTimer* espera)
{
    auto* puerto = new QSerialPort(dueno);
    puerto->setObjectName(QStringLiteral("ComPortAnyPlaceIBM"));
    QObject::connect(puerto, &QSerialPort::readyRead, espera, [espera] {
        if (!espera->isActive())
            espera->start();
    });
    return puerto;
}

} // namespace

void AbrePuertoBusqueda(QObject* dueno, QSerialPort*& puerto, QTimer* espera)
{
    if (!ScanerConfigurado())
        return;
    if (!puerto)
        puerto = CreaPuertoScaner(dueno, espera);
    ConfiguraPuertoScanner(*puerto);
    if (!puerto->isOpen())
        puerto->open(QIODevice::ReadOnly);
}

void CierraPuertoBusqueda(QSerialPort* puerto, QTimer* espera)
{
    if (!ScanerConfigurado())
        return;
    if (espera)
        espera->stop();
    if (puerto && puerto->isOpen())
        puerto->close();
}

namespace {

// Each step of the wheel: Down (towards the user) or Up for the focused widget.
void FlechaDeRueda(QEvent* evento, bool quietoAbajo = false)
{
    auto* rueda = static_cast<QWheelEvent*>(evento);
    if (QWidget* destino = QApplication::focusWidget()) {
        const int y = rueda->angleDelta().y();
        const int tecla = y < 0 || (y == 0 && quietoAbajo) ? Qt::Key_Down : Qt::Key_Up;
        QKeyEvent flecha(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(destino, &flecha);
    }
    rueda->accept();   // one row per wheel step, not one per parent
}

} // namespace

bool RuedaComoFlechas(const QWidget& dialogo, QEvent* evento, bool quietoAbajo)
{
    if (evento->type() != QEvent::Wheel || !dialogo.isVisible())
        return false;
    FlechaDeRueda(evento, quietoAbajo);
    return true;
}

bool RuedaComoFlechasEnVentana(const QWidget& ventana, QObject* destino, QEvent* evento)
{
    if (evento->type() != QEvent::Wheel)
        return false;
    auto* w = qobject_cast<QWidget*>(destino);
    if (!w || w->window() != &ventana || !ventana.isActiveWindow())
        return false;
    FlechaDeRueda(evento);
    return true;
}
