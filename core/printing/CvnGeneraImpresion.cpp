/*
 * Sends a finished text file to paper in one of two ways: as raw bytes for a till printer, or as a
 * page report through ImprimeConQuickReport. ImprimeArchivoTexto fills a new window object, reads
 * the file into Lineas, and then presses the print button itself, opens the report preview or
 * shows the window. The raw path has ArmaImpresionTexto build the bytes of one copy and sends them
 * as a separate job per copy. The printer definition is not passed in but taken from the global
 * gImpresora, so that must be loaded before printing. FrmGeneraImpresion points to the latest
 * window, which outlives the call.
 */
#include "core/printing/CvnGeneraImpresion.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnImprimeConQuickReport.h"
#include "core/printing/RawPrint.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/TPString.h"
#include "platform/files/Encoding.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmGeneraImpresion* FrmGeneraImpresion = nullptr;

namespace {

// A function, so that the initial value of gCalculadoras and the reset in
// InicializaGlobalesImpresion come from the same list.
QStringList CalculadorasConocidas()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
}

} // namespace

// estado: proceso: a setting fixed at start (or by tests)
QStringList gCalculadoras = CalculadorasConocidas();

namespace {

const QString kTokenCodigoBarras = QStringLiteral("&CBarras&");
// Lines written before the header lines are repeated.
constexpr int kLineasPorBloque = 60;
// Upper limit of the header lines kept for repeating: with lineasEncabezado 25 only the first 20
// lines come back after a break.
constexpr int kMaximoEncabezado = 20;

// Escape sequences hold the characters of their codes, one byte each.
QByteArray Bytes(const QString& secuencia)
{
    return TextoACodigos(secuencia);
}

// Codes a ticket writer may put into the text itself: the definition's
// font and reset sequences and the common ESC ! n / ESC @ ones.
QStringList SecuenciasPermitidas(const impresoras& imp)
{
    // SinControles takes the first entry that matches, so the order matters when two sequences
    // begin alike. Fields the definition leaves empty may stand in the list; they are skipped
    // there.
    return {imp.tipo_letra_inicio,
            imp.tipo_letra_fin,
            imp.tipo_letra,
            imp.reset_impresora,
            imp.separacion_entre_lineas,
            imp.paso_comprimido,
            QStringLiteral("\x1b!0"),
            QString(QChar(27)) + QChar(33) + QChar(1),
            QStringLiteral("\x1b@")};
}

// Control characters of a data text: C0, DEL and the C1 block. They go
// while the text is still Unicode: Windows-1252 would turn U+0081, U+008D,
// U+008F, U+0090 and U+009D into the raw bytes a printer obeys.
bool EsControl(char16_t c)
{
    return c < 32 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The text without its control characters, except for the permitted
// sequences, which pass whole (they may hold any of the 256 codes).
QString SinControles(const QString& texto, const QStringList& permitidas)
{
    QString salida;
    salida.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QStringView resto = QStringView(texto).mid(i);
        const auto secuencia = std::find_if(permitidas.begin(), permitidas.end(), [&](const QString& s) {
            // Every text starts with the empty string, and a match of length zero would leave i
            // where it is and never end the loop.
            return !s.isEmpty() && resto.startsWith(s);
        });
        if (secuencia != permitidas.end()) {
            salida += *secuencia;
            i += secuencia->size();
            continue;
        }
        // Only the control character itself goes. What follows it stays as plain text: ESC p, when
        // not permitted, comes out as a printed "p".
        if (!EsControl(texto[i].unicode()))
            salida += texto[i];
        ++i;
    }
    return salida;
}

} // namespace

QStringList LineasDeTexto(const QString& texto)
{
    QStringList lineas;
    QString actual;
    // True while actual holds characters that no line end has closed yet. "A\r\n\r\nB" gives "A",
    // "" and "B", the last one added after the loop; "A\n" gives just "A", because nothing is
    // pending at the end.
    bool pendiente = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\r' || c == u'\n') {
            lineas << actual;
            actual.clear();
            pendiente = false;
            if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
                ++i;
        } else {
            actual += c;
            pendiente = true;
        }
    }
    if (pendiente)
        lineas << actual;
    return lineas;
}

QByteArray ArmaImpresionTexto(const impresoras& imp, const QStringList& lineas,
                              const QString& textoCodigoBarras, int lineasEncabezado,
                              const QString& secuenciaCodigoBarras, bool limpiaControles)
{
    const QStringList permitidas = SecuenciasPermitidas(imp);
    auto texto = [&](const QString& t) {
        return files::ToWindows1252(limpiaControles ? SinControles(t, permitidas) : t);
    };
    const QByteArray finLinea = Bytes(imp.retorno_de_carro) + Bytes(imp.salto_linea);
    // Closes the data of a barcode: 1E hex when the definition's name contains STAR, in upper or
    // lower case, and a NUL byte otherwise. The length is given explicitly so that the NUL counts
    // as one real byte.
    const QByteArray terminador(1, Mayusculas(imp.nombre).contains(QLatin1String("STAR")) ? '\x1e' : '\0');

    QByteArray salida;
    // The reset goes first because it would undo the font and spacing sequences if it came after
    // them.
    for (const QString* s : {&imp.reset_impresora, &imp.tipo_letra, &imp.separacion_entre_lineas,
                             &imp.paso_comprimido, &imp.lineas_por_pagina,
                             &imp.salta_lineas_inicio})
        salida += Bytes(*s);

    const int maximoEncabezado = std::min(lineasEncabezado, kMaximoEncabezado);
    QList<QByteArray> encabezado;
    int contador = 0;
    for (int i = 0; i < lineas.size(); ++i) {
        const QByteArray linea = texto(lineas[i]);
        if (lineasEncabezado != 0) {
            // The test runs before the line is written and needs more than 60, so the first break
            // comes with 61 lines counted. The repeated header lines count too: with 5 of them, 56
            // more lines fit before the next break. With lineasEncabezado 0 the text is never
            // broken.
            if (contador > kLineasPorBloque) {
                salida += Bytes(imp.salta_lineas_final);
                contador = 0;
                for (const QByteArray& e : encabezado) {
                    salida += e + finLinea;
                    ++contador;
                }
            }
            // The header is collected while its lines are printed for the first time, already
            // converted, so a repeat writes the same bytes.
            if (i < maximoEncabezado)
                encabezado << linea;
        }
        // The token has 9 characters, and with the blank after it the data starts at index 10 of
        // the line: "&CBarras& 12345" gives "12345". Barcode lines get no line end and do not
        // raise contador. Without a ticket sequence the line is printed as ordinary text, token
        // included.
        if (lineas[i].contains(kTokenCodigoBarras) && !secuenciaCodigoBarras.isEmpty()) {
            // The token, one blank, then the data.
            const QString datos = QuitaEspacios(lineas[i].mid(10));
            salida += Bytes(secuenciaCodigoBarras) + texto(datos) + terminador;
        } else {
            salida += linea + finLinea;
            ++contador;
        }
    }

    // This closing barcode uses the definition's own start sequence, not the ticket's; if either
    // the text or that sequence is empty, nothing is added.
    if (!textoCodigoBarras.isEmpty() && !imp.codigo_barras.isEmpty())
        salida += Bytes(imp.codigo_barras) + texto(textoCodigoBarras) + terminador;

    // The order matters: the paper is fed before the cut, so that the last printed lines are clear
    // of the cutter.
    salida += Bytes(imp.salta_lineas_final);
    salida += Bytes(imp.corta_papel);
    salida += Bytes(imp.salto_hoja);
    return salida;
}

// --- the window --------------------------------------------------------------

TFrmGeneraImpresion::TFrmGeneraImpresion(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmGeneraImpresion"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fijo(QStringLiteral("Monospace"));
    fijo.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(fijo);

    BtnImprimir = new QPushButton(QStringLiteral("F3 Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    // Push buttons in a dialog are auto-default, and Enter would then press one of them; with this
    // off, printing needs F3 or a deliberate click.
    BtnImprimir->setAutoDefault(false);
    BtnSalir->setAutoDefault(false);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnSalir);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(botones);
    resize(720, 520);

    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { done(2); });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, BtnImprimir, &QPushButton::click);
    auto* calculadora = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8), this);
    connect(calculadora, &QShortcut::activated, this, [] { AbreCalculadora(); });
}

// Defined here, where RawPrint.h is included: the header only declares TRawPrint, and unique_ptr
// needs the complete type to delete it.
TFrmGeneraImpresion::~TFrmGeneraImpresion() = default;

void TFrmGeneraImpresion::reject()
{
    // QDialog also calls reject when the window is closed from its title bar, so that way out
    // answers 2 as well, not the usual 0.
    done(2);
}

bool TFrmGeneraImpresion::ImprimeComoReporte() const
{
    return Mayusculas(IdImpresora) == QLatin1String("LASERSINPCL") || Modo == QLatin1String("S");
}

void TFrmGeneraImpresion::BtnImprimirClick()
{
    // The chosen name is kept in Impresora, so a second click on the same window prints there
    // without asking again. Cancelling leaves it empty and nothing is printed; Correcto does not
    // change.
    if (Impresora.isEmpty()) {
        QPrinter printer;
        QPrintDialog PrintDialog1(&printer, this);
        PrintDialog1.setObjectName(QStringLiteral("PrintDialog1"));
        if (ui::RunModal(PrintDialog1) == QDialog::Accepted)
            Impresora = printer.printerName().trimmed();
    }
    if (Impresora.isEmpty())
        return;

    if (ImprimeComoReporte()) {
        // ImprimeConQuickReport makes one copy per call and ignores the count it receives, so the
        // repetition happens here.
        for (int copia = 0; copia < std::max(Copias, 1); ++copia)
            ImprimeConQuickReport(Dialogo, Logo, Impresora, Archivo, Copias, TamanoLetra,
                                  AltoLinea);
        return;
    }
    ImprimeCrudo();
}

void TFrmGeneraImpresion::ImprimeCrudo()
{
    RawPrint = std::make_unique<TRawPrint>();
    // Built once, before the loop, so all copies carry identical bytes.
    const QByteArray copia = ArmaImpresionTexto(gImpresora, Lineas, TextoCodigoBarras,
                                                LineasEncabezado, gTicketSecuenciaCodigoBarras,
                                                LimpiaControles);
    // A copy that can't be printed is shown once per run and logged every
    // time: a ticket must never be missing without anybody knowing.
    bool mostrado = false;
    auto falla = [&](const QString& error) {
        Correcto = false;
        MuestraAviso(mostrado, true,
                     QStringLiteral("No se pudo imprimir \"%1\" en la impresora %2: %3")
                         .arg(Titulo, Impresora, error));
        mostrado = true;
    };
    for (int i = 0; i < std::max(Copias, 1); ++i) {
        RawPrint->DeviceName = Impresora;
        RawPrint->JobName = Titulo;
        if (!RawPrint->BeginDoc()) {
            falla(RawPrint->UltimoError());
            // A copy whose job can't be started does not stop the rest; the next one is still
            // tried.
            continue;
        }
        const bool escrito = RawPrint->Write(copia);
        // Kept before EndDoc runs, since that call may leave another error text. EndDoc stands
        // first in the condition below so that the job is closed even when the write failed.
        const QString errorEscritura = RawPrint->UltimoError();
        if (!RawPrint->EndDoc() || !escrito)
            falla(escrito ? RawPrint->UltimoError() : errorEscritura);
    }
}

bool ImprimeArchivoTexto(const QString& archivo, const QString& idImpresora, const QString& modo,
                         const QString& impresora, const QString& titulo,
                         const QString& textoCodigoBarras, bool dialogo, bool logo, int copias,
                         int lineasEncabezado, int altoLinea, int tamanoLetra, QString* error,
                         bool limpiaControles)
{
    // Only one window exists at a time. The previous one is still there after its call returned,
    // and is deleted here before the new one is made.
    delete FrmGeneraImpresion;
    FrmGeneraImpresion = nullptr;
    const QString nombreImpresora = impresora.trimmed();
    // Without a printer name the user gets to see the window or preview first, except in mode "A",
    // where the print button's own printer question is the only one.
    if (modo != QLatin1String("A") && nombreImpresora.isEmpty())
        dialogo = true;

    auto* f = new TFrmGeneraImpresion(ui::Parent());
    FrmGeneraImpresion = f;
    // The owner window may take the form with it before the next call.
    QObject::connect(f, &QObject::destroyed, [f] {
        // Compares the address only, f is already being destroyed; a newer window that has taken
        // its place in the global is left alone.
        if (FrmGeneraImpresion == f)
            FrmGeneraImpresion = nullptr;
    });
    f->Archivo = archivo;
    f->IdImpresora = idImpresora;
    f->Modo = modo;
    f->Impresora = nombreImpresora;
    f->Titulo = titulo;
    f->TextoCodigoBarras = textoCodigoBarras;
    f->Dialogo = dialogo;
    f->Logo = logo;
    // Zero stands for "use the default". A negative number of copies is kept as it is, but the
    // print loops raise it to one.
    f->Copias = copias == 0 ? 1 : copias;
    f->LineasEncabezado = lineasEncabezado;
    f->AltoLinea = altoLinea == 0 ? 15 : altoLinea;
    f->TamanoLetra = tamanoLetra == 0 ? 7 : tamanoLetra;
    f->LimpiaControles = limpiaControles;
    f->setWindowTitle(titulo);

    QString texto, errorLectura;
    if (!files::ReadText(archivo, texto, &errorLectura)) {
        const QString mensaje =
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(archivo, errorLectura);
        MuestraAviso(false, true, mensaje);
        if (error)
            *error = mensaje;
        return false;
    }
    f->Lineas = LineasDeTexto(texto);
    f->Memo1->setPlainText(f->Lineas.join(QLatin1Char('\n')));

    if (!dialogo) {
        // The click works on a window that was never shown and runs the whole print before
        // returning, so Correcto can be read below.
        f->BtnImprimir->click();
    } else if (f->ImprimeComoReporte()) {
        ImprimeConQuickReport(true, logo, nombreImpresora, archivo, f->Copias, f->TamanoLetra,
                              f->AltoLinea);
    } else {
        ui::RunModal(*f);
    }
    // The caller gets a general sentence; the printer's own error text has already been shown or
    // logged by ImprimeCrudo.
    if (!f->Correcto && error)
        *error = QStringLiteral("No se pudo imprimir en la impresora %1").arg(f->Impresora);
    return f->Correcto;
}

void AbreCalculadora()
{
    for (const QString& programa : gCalculadoras) {
        const QString ruta = QStandardPaths::findExecutable(programa);
        // A program that is found but does not start is passed over and the next one tried.
        // Detached, the calculator keeps running after this application closes.
        if (!ruta.isEmpty() && QProcess::startDetached(ruta, {}))
            return;
    }
    ui::Message(QStringLiteral("No hay una calculadora instalada en este equipo"));
}

void InicializaGlobalesImpresion()
{
    gCalculadoras = CalculadorasConocidas();
}

namespace {
// The variable is there for its initializer, which registers the reset function while the
// program's static objects are being set up.
[[maybe_unused]] const bool kGlobalesImpresion =
    RegistraInicializaGlobales(&InicializaGlobalesImpresion);
}
