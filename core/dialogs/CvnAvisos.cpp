#include "core/dialogs/CvnAvisos.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/files/Encoding.h"
#include "platform/ui/Dialogs.h"

TFrmAviso* FrmAviso = nullptr;   // estado: proceso: the window while it is open; whoever makes it sets it
// estado: proceso: a seam set at start (or by tests), the same for every operation
void (*gBeepSistema)() = &QApplication::beep;

namespace {

const QString kDireccionWeb = QStringLiteral("www.corvanta.mx");

// A logged text is one line: a CR LF pair becomes one blank and so does any
// other control character, so no text can break the fixed-width layout or
// forge a line of its own.
QString UnaLinea(const QString& texto)
{
    QString linea;
    linea.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) {
            linea += QLatin1Char(' ');
            ++i;
        } else if (c.category() == QChar::Other_Control) {
            linea += QLatin1Char(' ');
        } else {
            linea += c;
        }
    }
    return linea;
}

void EscribeBitacoraEn(const QString& texto, const QDateTime& ahora)
{
    try {
        const QString archivo = ArchivoBitacora(ahora);
        QString version;
        TextoVersion(version);
        // The first line of a day's file carries a narrower version column.
        const int anchoVersion = QFile::exists(archivo) ? 12 : 10;
        const QString linea = RellenaDerecha(ahora.time().toString(QStringLiteral("HH:mm:ss")), 15)
                              + RellenaDerecha(gModulo, 18)
                              + RellenaDerecha(version, anchoVersion)
                              + RellenaDerecha(QString::number(gCaja), 4)
                              + UnaLinea(texto);
        files::AppendLine(archivo, linea);
    } catch (...) {
        // logging never disturbs the caller
    }
}

} // namespace

TFrmAviso::TFrmAviso(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmAviso"));
    setWindowTitle(QStringLiteral("Aviso"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTextOption centrado = RichEdit1->document()->defaultTextOption();
    centrado.setAlignment(Qt::AlignHCenter);
    RichEdit1->document()->setDefaultTextOption(centrado);
    RichEdit1->installEventFilter(this);
    layout->addWidget(RichEdit1, 1);

    BtnSalir = new QPushButton(QStringLiteral("Aceptar"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    BtnSalir->setDefault(true);
    connect(BtnSalir, &QPushButton::clicked, this, [this] { done(1); });
    layout->addWidget(BtnSalir, 0, Qt::AlignHCenter);

    setFixedSize(420, 220);
    // Enter closes the notice: the button has the focus, not the text
    BtnSalir->setFocus();
}

bool TFrmAviso::eventFilter(QObject* watched, QEvent* event)
{
    // Enter or Esc in the text only moves to the button.
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            BtnSalir->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MuestraAviso(bool silencioso, bool bitacora, const QString& texto)
{
    if (!silencioso) {
        TFrmAviso forma(ui::Parent());
        FrmAviso = &forma;
        struct Libera {
            ~Libera() { FrmAviso = nullptr; }
        } libera;
        forma.RichEdit1->setPlainText(texto);
        ui::RunModal(forma);
    }
    if (bitacora)
        EscribeBitacora(QStringLiteral("     ") + RellenaDerecha(gSucursal, 6) + texto);
}

QString ArchivoBitacora(const QDateTime& momento)
{
    QString nombre = gDirectorioTrabajo + momento.date().toString(QStringLiteral("yyyyMMdd"));
    if (gGeneraBitacoraTiempos)
        return nombre + QStringLiteral("SQL") + QString::number(gCaja) + QStringLiteral(".LOG");
    return nombre + QStringLiteral("SQL.LOG");
}

void EscribeBitacora(const QString& texto)
{
    EscribeBitacoraEn(texto, AhoraReloj());
}

void EscribeBitacoraTiempo(const QString& texto, const QTime& inicio)
{
    if (!gGeneraBitacoraTiempos)
        return;
    const QDateTime ahora = AhoraReloj();
    const double minutos = std::abs(inicio.msecsTo(ahora.time())) / 60000.0;
    EscribeBitacoraEn(RellenaDerecha(QString::asprintf("%06.2f", minutos), 7) + texto, ahora);
}

void TextoVersion(QString& texto)
{
    texto = NumeroATextoSQL(gVersionPrograma);
}

void TituloVentana(bool completo, QString& texto)
{
    QString version;
    TextoVersion(version);
    if (!completo) {
        texto = version;
        return;
    }
    texto = QStringLiteral(" ") + version + QStringLiteral("  ") + gCodigoPerfilCliente
            + QStringLiteral("  ") + gNombreComercial + QStringLiteral("  ") + gSucursal
            + QStringLiteral("-") + gNombreSucursal + QStringLiteral("   Caja ")
            + QString::number(gCaja) + QStringLiteral("  bd:") + gSQLBaseDatos
            + QStringLiteral("  ") + kDireccionWeb;
}

QString TituloVentana(bool completo)
{
    QString texto;
    TituloVentana(completo, texto);
    return texto;
}

void ReproduceSonido(const QString& nombre)
{
    try {
        if (nombre.isEmpty())
            return;
        if (nombre == QLatin1String("BeepSistema") || !QFile::exists(nombre)) {
            gBeepSistema();
            return;
        }
        // The first wave player found; the call waits until the sound ends.
        struct Reproductor { const char* programa; QStringList argumentos; };
        const Reproductor reproductores[] = {
            {"paplay", {}}, {"pw-play", {}}, {"aplay", {QStringLiteral("-q")}}};
        for (const Reproductor& r : reproductores) {
            const QString programa = QStandardPaths::findExecutable(QString::fromLatin1(r.programa));
            if (programa.isEmpty())
                continue;
            QProcess proceso;
            proceso.start(programa, r.argumentos + QStringList{nombre});
            if (proceso.waitForFinished(60000) && proceso.exitStatus() == QProcess::NormalExit
                && proceso.exitCode() == 0)
                return;
            proceso.kill();
            proceso.waitForFinished(1000);
            break;
        }
        gBeepSistema();
    } catch (...) {
        // a sound never stops a sale
    }
}

void InicializaGlobalesAvisos()
{
    gBeepSistema = &QApplication::beep;
}

namespace {
[[maybe_unused]] const bool kGlobalesAvisos = RegistraInicializaGlobales(&InicializaGlobalesAvisos);
}
