#include "exchange/CvnImportacionAutomatica.h"

#include <algorithm>
#include <cctype>

#include <QDir>
#include <QHash>
#include <QSet>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/IniFile.h"
#include "platform/files/Lines.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosImportacionAutomatica ServiciosImportacionAutomatica;
int gSegundosArchivoQuieto = 5;   // estado: proceso: a setting fixed at start (or by tests)
[[maybe_unused]] const bool kServiciosImportacionAutomatica =
    RegistraServicios<ServiciosImportacionAutomatica>();

namespace {

QLabel* Panel(QStatusBar* barra, int n)
{
    if (!barra)
        return nullptr;
    const QList<QLabel*> paneles = barra->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return n < paneles.size() ? paneles[n] : nullptr;
}

// The right without asking anyone: the silent run comes from a timer.
bool DerechoSinPreguntar(const QString& usuario, int funcion)
{
    if (!FuncionRequiereClave(funcion))
        return true;
    data::Query q(DMComun->ADOConnectionCorvanta.get());
    QString e;
    if (!DMComun->AbreConsulta(false, false, q,
                               "select grupo from fun_usuarios where clave_usuario=" + data::Quote(usuario), e)
        || q.IsEmpty())
        return false;
    return DerechoUsuario(usuario, q.FieldByName("grupo").AsString(), funcion);
}

// A mask's folder: relative masks live in the export folder.
QString Carpeta(const QString& mascara)
{
    const QFileInfo fi(mascara);
    return QDir::cleanPath(fi.isRelative() ? QDir(gDirectorioExporta).filePath(fi.path()) : fi.path());
}

// The largest file the automatic import takes, in MB: [Parametros]
// MaxMBImportacionAutomatica, 100 when missing or not a positive number. A
// larger file waits for an import by hand, so a till's timer never spends
// its window's time on it.
qint64 LimiteImportacionAutomatica()
{
    constexpr qint64 kOmision = 100;
    const QString nombre = gArchivoConfiguracion.isEmpty() ? NombreArchivoConfiguracion() : gArchivoConfiguracion;
    const files::IniFile ini(QDir(".").filePath(nombre));
    bool ok = false;
    const qint64 mb = ini.ReadString("Parametros", "MaxMBImportacionAutomatica").toLongLong(&ok);
    return ok && mb > 0 && mb < (qint64(1) << 40) ? mb : kOmision;
}

// What a run saw of a file that it left: its size and time, and when.
struct TVisto {
    qint64 tamano = 0;
    QDateTime modificado, visto;
};

// The looks of earlier runs, by file; a file no run matches is forgotten.
QHash<QString, TVisto>& Vistos()
{
    static QHash<QString, TVisto> vistos;   // estado: proceso: files seen across the timer's runs, on purpose
    return vistos;
}

// Files found empty (nothing, or only a byte-order mark), by their looks
// then: logged once, and passed over silently while they stay so.
QHash<QString, TVisto>& Vacios()
{
    static QHash<QString, TVisto> vacios;   // estado: proceso: files seen across the timer's runs, on purpose
    return vacios;
}

// A copy may pause for longer than any wait, its time then standing still:
// a file is taken only once two runs, at least `segundos` seconds apart by
// this clock, saw the same size and time. Else `espera` says why it waits.
bool Quieto(const QString& archivo, QString& espera, int segundos)
{
    if (segundos <= 0)
        return true;
    QHash<QString, TVisto>& vistos = Vistos();
    const QFileInfo fi(archivo);
    const TVisto ahora{fi.size(), fi.lastModified(), AhoraReloj()};
    const qint64 ms = segundos * qint64(1000);
    const auto antes = vistos.constFind(archivo);
    const bool igual = antes != vistos.cend() && antes->tamano == ahora.tamano && antes->modificado == ahora.modificado;
    if (igual && antes->visto.msecsTo(ahora.visto) >= ms) {
        vistos.remove(archivo);
        return true;
    }
    if (!igual)
        vistos.insert(archivo, ahora);
    const QString texto = QString::number(segundos);
    if (ahora.modificado > ahora.visto)
        espera = "tiene fecha " + ahora.modificado.toString("dd/MM/yyyy HH:mm:ss")
                 + ", posterior a la de este equipo (" + ahora.visto.toString("dd/MM/yyyy HH:mm:ss")
                 + "); se toma cuando siga igual " + texto + " segundos";
    else if (ahora.modificado.msecsTo(ahora.visto) < ms)
        espera = "cambió hace menos de " + texto + " segundos";
    else
        espera = "se toma cuando siga igual " + texto + " segundos";
    return false;
}

// The old system's order (PXE*) has no end mark nor counts: a copy that
// pauses between its lines leaves a file whose last line is whole. It is
// taken only once it stood still for a whole period of this till's
// automatic import, and `espera` says so.
bool PedidoSinMarcaQuieto(const QString& archivo, QString& espera)
{
    int minutos = 0;
    data::Query q(DMComun->ADOConnectionCorvanta.get());
    QString error;
    if (DMComun->AbreConsulta(false, false, q,
                              "select minutos_importacion from cajas where numero=" + data::QuoteAsText(qint64(gCaja)), error)
        && !q.IsEmpty())
        minutos = q.FieldByName("minutos_importacion").AsInteger();
    const int segundos = std::max(gSegundosArchivoQuieto, std::clamp(minutos, 0, 24 * 60) * 60);
    if (Quieto(archivo, espera, segundos))
        return true;
    espera = "es un pedido del sistema anterior, sin marca de fin; " + espera;
    return false;
}

// A copy may also pause just after a block's end line. The exports write
// these blocks chained, the next one even when empty: a file of the old form
// whose last chain of blocks holds rows and lacks the block that follows it
// is a copy still under way (an order without its lines, lines without
// their attributes, articles without their stock and prices). The export of
// deletions may write the articles' master block alone, its rows all "B".
bool BloquesCompletos(QFile& f, QString& falta)
{
    static const QHash<QByteArray, QByteArray> siguiente{
        {"PEDIDOS_MAESTRO", "PEDIDOS_DETALLE"},     {"PEDIDOS_DETALLE", "PEDIDOS_ATRIBUTOS"},
        {"CONTEOS_MAESTRO", "CONTEOS_DETALLE"},     {"CAMBIOS_COSTOS_MAESTRO", "CAMBIOS_COSTOS_DETALLE"},
        {"CORTES_RESUMEN", "CORTES_DETALLE"},       {"CORTES_DETALLE", "CORTES_ENTREGAS"},
        {"MOVIMIENTOS_MAESTRO", "MOVIMIENTOS_DETALLE"}, {"CLIENTES_COBRAR_DETALLE", "CLIENTES_COBRAR_MAESTRO"},
        {"ARTICULOS_MAESTRO", "ARTICULOS_EXISTENCIAS"}, {"ARTICULOS_EXISTENCIAS", "ARTICULOS_COMPONENTES"},
        {"ARTICULOS_COMPONENTES", "ARTICULOS_PRECIOS_VARIABLES"},
        {"ARTICULOS_PRECIOS_VARIABLES", "ARTICULOS_SERIES"},
    };
    // a pharmacy's export writes its generic names after the series
    const auto sigue = [](const QByteArray& tabla) {
        return gEsFarmacia && tabla == "ARTICULOS_SERIES" ? QByteArray("ARTICULOS_GENERICOS") : siguiente.value(tabla);
    };
    f.seek(0);
    enum { Tabla, Encabezado, Filas } estado = Tabla;
    QByteArray tabla;
    qint64 filas = 0;         // rows of the chain the last block closes
    bool soloBajas = true;    // every row of the last block is a deletion
    files::LineReader lector(f);
    QByteArray crudo;
    while (lector.Next(crudo)) {
        const QByteArray linea = crudo.trimmed();
        if (linea.isEmpty())
            continue;
        if (estado == Tabla) {
            qsizetype fin = 0;
            while (fin < linea.size() && (std::isalnum(static_cast<unsigned char>(linea[fin])) || linea[fin] == '_'))
                ++fin;
            const QByteArray nueva = linea.left(fin).toUpper();   // mayúsculas: nombre de tabla
            if (sigue(tabla) != nueva)
                filas = 0;
            tabla = nueva;
            soloBajas = true;
            estado = Encabezado;
        } else if (estado == Encabezado) {
            estado = Filas;
        } else if (linea.left(5).toUpper() == "*FIN*") {
            estado = Tabla;
        } else {
            ++filas;
            soloBajas = soloBajas && (linea[0] == 'B' || linea[0] == 'b')
                        && (linea.size() == 1 || !std::isalnum(static_cast<unsigned char>(linea[1])));
        }
    }
    const QByteArray falto = filas > 0 ? sigue(tabla) : QByteArray();
    if (falto.isEmpty() || (tabla == "ARTICULOS_MAESTRO" && soloBajas))
        return true;
    falta = "termina con el bloque " + QString::fromLatin1(tabla) + " sin el bloque "
            + QString::fromLatin1(falto) + " que lo sigue";
    return false;
}

// A file of lines without counts (the old form of the exchange, the old
// system's files) shows no cut at a line's end: it is taken only when its
// last line is whole, with its line break, and a tagged file's last line
// ends a block. Files with counts end with "*FIN ARCHIVO*", which the
// reader checks; workbooks are containers that a cut leaves unreadable.
bool Completo(const QString& archivo, QString& falta)
{
    const QString ext = QFileInfo(archivo).suffix().toUpper();   // mayúsculas: extensión de archivo
    if (ext == "XLS" || ext == "XLSX")
        return true;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        falta = "no se puede leer";
        return false;
    }
    constexpr qint64 kCola = 4096;
    const qint64 tamano = f.size();
    f.seek(std::max<qint64>(tamano - kCola, 0));
    QByteArray cola = f.read(kCola);
    // the old system may end its files with a DOS end-of-file mark
    while (cola.endsWith('\x1A'))
        cola.chop(1);
    // nothing but a byte-order mark is empty too
    if (tamano <= kCola)
        for (const char* marca : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
            if (cola.startsWith(marca))
                cola.remove(0, qsizetype(qstrlen(marca)));
    if (cola.trimmed().isEmpty()) {
        falta = "está vacío";
        return false;
    }
    const QByteArray recortada = cola.trimmed();
    const QByteArray ultima =
        // mayúsculas: marca de fin de archivo
        recortada.mid(std::max(recortada.lastIndexOf('\n'), recortada.lastIndexOf('\r')) + 1).trimmed().toUpper();
    // a counted file's end line names its blocks and rows, which the reader
    // checks: no cut leaves one that matches, with its line break or not
    const bool finContado = ext == "TXT" && ultima.startsWith("*FIN ARCHIVO*");
    if (!cola.endsWith('\n') && !cola.endsWith('\r') && !finContado) {
        falta = "su última línea está cortada";
        return false;
    }
    if (ext != "TXT")
        return true;
    if (!ultima.startsWith("*FIN")) {
        falta = "no termina con una línea de fin (*FIN*)";
        return false;
    }
    if (ultima.startsWith("*FIN*"))
        return BloquesCompletos(f, falta);
    return true;
}

} // namespace

void EjecutaImportacionAutomatica(bool reporte, const QString& usuario, QStatusBar* barra)
{
    if (ServiciosImportacionAutomatica.EjecutaImportacionAutomatica)
        return ServiciosImportacionAutomatica.EjecutaImportacionAutomatica(reporte, usuario, barra);
    if (!DMComun) {
        if (reporte)
            SinBaseDatos();
        else
            EscribeBitacora(TextoSinBaseDatos());
        return;
    }
    QString resultado;
    int cuenta = 0;
    QStringList lista, fallidos, esperan;
    data::Query& q = *DMComun->qryImportacionAutomatica;
    if (!DMComun->AbreConsulta(false, false, q, "SELECT * FROM importacion_automatica", resultado)) {
        if (resultado.isEmpty())
            resultado = q.LastError();
    } else if (!q.IsEmpty()) {
        const bool derecho = reporte ? TieneDerecho(usuario, 664) : DerechoSinPreguntar(usuario, 664);
        if (!derecho) {
            if (!reporte)
                EscribeBitacora("Importación automática sin derecho 664 para el usuario " + usuario);
        } else {
            // the rows first: an import reloads nothing of this query, but
            // the files of one row may take long
            const qint64 limite = LimiteImportacionAutomatica();
            QSet<QString> mirados;   // the files this run matched
            QList<QPair<QString, QString>> filas;
            for (q.First(); !q.Eof(); q.Next())
                if (q.FieldByName("id_proceso").AsString().trimmed() == "I")
                    filas.append({q.FieldByName("tabla").AsString().trimmed(),
                                  q.FieldByName("nombre_archivo").AsString().trimmed()});
            for (const auto& [tabla, mascara] : filas) {
                const QString carpeta = Carpeta(mascara);
                const QStringList archivos = QDir(carpeta).entryList(
                    {QFileInfo(mascara).fileName()}, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
                for (const QString& nombre : archivos) {
                    // an imported file is never taken again
                    if (QFileInfo(nombre).suffix().compare("BAK", Qt::CaseInsensitive) == 0)
                        continue;
                    const QString archivo = QDir(carpeta).filePath(nombre);
                    QLabel* panel = Panel(barra, 2);
                    if (!panel) {
                        resultado = "La barra de estado no tiene el panel 2";
                        break;
                    }
                    if (tabla != "PEDIDOS" && tabla != "CLIENTES" && tabla != "ARTICULOS")
                        continue;
                    mirados << archivo;
                    const QFileInfo visto(archivo);
                    if (const auto v = Vacios().constFind(archivo);
                        v != Vacios().cend() && v->tamano == visto.size() && v->modificado == visto.lastModified()) {
                        esperan << archivo;
                        continue;
                    }
                    QString espera;
                    const QString ext = QFileInfo(archivo).suffix().toUpper();   // mayúsculas: extensión de archivo
                    const bool sinMarca = tabla == "PEDIDOS" && ext != "TXT" && ext != "XLS" && ext != "XLSX"
                                          && QFileInfo(archivo).fileName().toUpper().startsWith("PXE");
                    if (!(sinMarca ? PedidoSinMarcaQuieto(archivo, espera) : Quieto(archivo, espera, gSegundosArchivoQuieto))
                        || !Completo(archivo, espera)) {
                        // an empty file is logged once, not at every run
                        if (espera == "está vacío")
                            Vacios().insert(archivo, {visto.size(), visto.lastModified(), AhoraReloj()});
                        esperan << archivo;
                        EscribeBitacora("Importación automática: " + archivo + " " + espera
                                        + "; queda para la siguiente ejecución");
                        continue;
                    }
                    if (QFileInfo(archivo).size() > limite * 1024 * 1024) {
                        ++cuenta;
                        lista << archivo;
                        fallidos << archivo;
                        EscribeBitacora("Importación automática: " + archivo + " pasa de "
                                        + QString::number(limite) + " MB; se importa a mano");
                        continue;
                    }
                    panel->setText("Importando " + archivo);
                    panel->repaint();
                    bool ok = true;
                    if (tabla == "PEDIDOS")
                        ok = ImportaPedidos(archivo, true);
                    else if (tabla == "CLIENTES")
                        ok = ImportaClientes(archivo, true);
                    else if (tabla == "ARTICULOS")
                        ok = ImportaArticulos(archivo, true);
                    else
                        continue;
                    ++cuenta;
                    lista << archivo;
                    if (!ok || QFileInfo::exists(archivo)) {
                        fallidos << archivo;
                        EscribeBitacora("Importación automática: no se procesó " + archivo);
                    } else {
                        EscribeBitacora("Importación automática: " + archivo + ": "
                                        + QString::number(gRegistrosImportados) + " registros importados");
                    }
                }
                if (!resultado.isEmpty())
                    break;
            }
            if (QLabel* panel = Panel(barra, 2)) {
                panel->clear();
                panel->repaint();
            }
            // the looks of files gone (imported, moved away) are let go
            for (auto* vistos : {&Vistos(), &Vacios()})
                for (auto it = vistos->begin(); it != vistos->end();)
                    it = mirados.contains(it.key()) ? std::next(it) : vistos->erase(it);
        }
    }
    q.Close();
    if (!reporte)
        return;
    if (!resultado.isEmpty()) {
        ui::Message(resultado);
        return;
    }
    QString texto;
    if (cuenta > 0) {
        texto = "Se procesaron " + QString::number(cuenta) + " archivo(s)\r\n";
        for (const QString& a : std::as_const(lista))
            texto += " " + a;
        if (!fallidos.isEmpty()) {
            texto += "\r\nNo se procesaron " + QString::number(fallidos.size()) + " archivo(s)\r\n";
            for (const QString& a : std::as_const(fallidos))
                texto += " " + a;
        }
    }
    if (!esperan.isEmpty()) {
        if (!texto.isEmpty())
            texto += "\r\n";
        texto += "Quedan para la siguiente ejecución " + QString::number(esperan.size())
                 + " archivo(s) que aún se están copiando\r\n";
        for (const QString& a : std::as_const(esperan))
            texto += " " + a;
    }
    ui::Message(texto.isEmpty() ? QString("No se encontraron archivos a procesar") : texto);
}

bool HayImportacionesAutomaticas()
{
    if (ServiciosImportacionAutomatica.HayImportacionesAutomaticas)
        return ServiciosImportacionAutomatica.HayImportacionesAutomaticas();
    if (!DMComun)
        return false;
    data::Query& q = *DMComun->qryImportacionAutomatica;
    QString e;
    const bool hay = DMComun->AbreConsulta(false, false, q, "SELECT * FROM importacion_automatica", e) && !q.IsEmpty();
    q.Close();
    return hay;
}

void ConfiguraImportacionAutomatica()
{
    if (!DMComun) {
        SinBaseDatos();
        return;
    }
    if (!TieneDerecho(gUsuario, 663))
        return;
    TfrmImportacionAutomatica forma(ui::Parent());
    ui::RunModal(forma);
}

// --- the configuration grid -----------------------------------------------------------

TfrmImportacionAutomatica::TfrmImportacionAutomatica(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmImportacionAutomatica");
    setWindowTitle("Configuración de archivos a importar de manera automática");
    auto* v = new QVBoxLayout(this);
    dbgImportacion = new TRejillaDetalle(this);
    dbgImportacion->setObjectName("dbgImportacion");
    v->addWidget(dbgImportacion);
    auto* botones = new QHBoxLayout;
    btnImportar = new QPushButton("Importar", this);
    btnImportar->setObjectName("btnImportar");
    btnSalir = new QPushButton("Esc Salir", this);
    btnSalir->setObjectName("btnSalir");
    botones->addStretch();
    botones->addWidget(btnImportar);
    botones->addWidget(btnSalir);
    v->addLayout(botones);
    StBarCat = new QStatusBar(this);
    StBarCat->setObjectName("StBarCat");
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(StBarCat);
        panel->setObjectName(QString("Panel%1").arg(i));
        panel->setMinimumWidth(i == 0 ? 150 : i == 1 ? 80 : 50);
        StBarCat->addWidget(panel, i == 2 ? 1 : 0);
    }
    v->addWidget(StBarCat);
    resize(720, 320);
    QryImportacion = std::make_unique<data::Query>(DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImportacionAutomatica::btnImportarClick);
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmImportacionAutomatica::~TfrmImportacionAutomatica() = default;

void TfrmImportacionAutomatica::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

void TfrmImportacionAutomatica::FormShow()
{
    QString e;
    if (!DMComun || !DMComun->AbreConsulta(true, true, *QryImportacion,
                                           "SELECT * FROM importacion_automatica ORDER BY tabla", e))
        return;
    TRejillaDetalle::Columna tabla{"tabla", "Tabla", 12, true};
    tabla.lista = QStringList{"PEDIDOS", "CLIENTES", "ARTICULOS"};
    TRejillaDetalle::Columna archivo{"nombre_archivo", "Nombre del archivo a Importar", 70};
    archivo.consulta = [this](QString& valor) { return EligeArchivo(valor); };
    archivo.boton = true;
    dbgImportacion->ValoresNuevos = [](data::DataSet& d) {
        d.FieldByName("id_proceso").SetAsString("I");
        d.FieldByName("tabla").SetAsString("");
        d.FieldByName("nombre_archivo").SetAsString("");
    };
    dbgImportacion->Valida = [](data::DataSet& d, QString& mensaje, int& columna) {
        const QString t = d.FieldByName("tabla").AsString().trimmed().toUpper();   // mayúsculas: nombre de tabla
        if (t != "ARTICULOS" && t != "CLIENTES" && t != "PEDIDOS") {
            mensaje = "Tabla " + t + " no existente";
            columna = 0;
            return false;
        }
        d.FieldByName("tabla").SetAsString(t);
        return !d.FieldByName("id_proceso").AsString().trimmed().isEmpty();
    };
    // Esc drops a pending row and closes the window; a typed row is not
    // dropped unasked
    dbgImportacion->EscCierraVentana = true;
    dbgImportacion->AntesDeDescartar = [this] {
        if (!ui::Ask(QStringLiteral("Desea guardar los cambios antes de salir ?"), QString(), ui::Answer::Yes))
            return true;
        if (dbgImportacion->GuardaTecleado())
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    };
    dbgImportacion->ColorTitulo = [this](int columna) {
        return columna == ColumnaActual ? QColor(Qt::yellow) : QColor(166, 202, 240);
    };
    dbgImportacion->Asigna(QryImportacion.get(), {tabla, archivo});
    connect(dbgImportacion->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmImportacionAutomatica::dbgImportacionTitleClick, Qt::UniqueConnection);
    ColumnaActual = 0;
    UltimaColumna = 1;
    // an empty table starts with a new row, ready to be typed into
    if (QryImportacion->IsEmpty())
        dbgImportacion->Agrega();
    StBarCat->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).value(0)->setText("F2 Consulta");
    dbgImportacion->setFocus();
}

bool TfrmImportacionAutomatica::focusNextPrevChild(bool next)
{
    QWidget* foco = focusWidget();
    if (foco && (foco == dbgImportacion || dbgImportacion->isAncestorOf(foco))) {
        const QModelIndex actual = dbgImportacion->currentIndex();
        const int columna = actual.column() + (next ? 1 : -1);
        if (actual.isValid() && columna >= 0 && columna < dbgImportacion->model()->columnCount()) {
            dbgImportacion->setCurrentIndex(actual.siblingAtColumn(columna));
            dbgImportacion->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QDialog::focusNextPrevChild(next);
}

void TfrmImportacionAutomatica::dbgImportacionTitleClick(int columna)
{
    DireccionOrden = DireccionOrden == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    ColumnaActual = columna;
    OrdenaColumna();
}

void TfrmImportacionAutomatica::OrdenaColumna()
{
    if (ColumnaActual > UltimaColumna)
        ColumnaActual = 0;
    if (ColumnaActual < 0)
        ColumnaActual = UltimaColumna;
    // a pending row is stored (or refused) before the rows move
    if (!dbgImportacion->GuardaTecleado())
        return;
    static const char* const campos[] = {"tabla", "nombre_archivo"};
    if (!QryImportacion->SetSort(QLatin1String(campos[ColumnaActual]) + DireccionOrden)) {
        ui::Message(QryImportacion->LastError());
        return;
    }
    dbgImportacion->ActualizaTitulos();
    dbgImportacion->IrAColumna(ColumnaActual);
}

bool TfrmImportacionAutomatica::EligeArchivo(QString& valor)
{
    QFileDialog dialogo(this, "Archivo a importar", gDirectorioExporta);
    dialogo.selectFile(valor);
    if (ui::RunModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return false;
    valor = dialogo.selectedFiles().first();
    return true;
}

void TfrmImportacionAutomatica::btnImportarClick()
{
    EjecutaImportacionAutomatica(true, gUsuario, StBarCat);
}
