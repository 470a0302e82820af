#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CasosDorados.h"
#include "support/Pty.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/device/SerialPorts.h"
#include "platform/print/RawPrinter.h"

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(RawPrinter, NameChoosesTheTarget)
{
    QTemporaryDir dir;
    const struct { QString name; print::Target target; } cases[] = {
        {"/dev/usb/lp0", print::Target::Device},
        {"/dev/ttyUSB0", print::Target::Device},
        {"/var/spool/ticket/", print::Target::Folder},   // need not exist yet
        {dir.path(), print::Target::Folder},              // an existing folder
        {"EPSON_TM_T20", print::Target::Queue},
        {"Caja 1", print::Target::Queue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::TargetOf(c.name), c.target) << c.name.toStdString();
}

TEST(RawPrinter, StripControlsKeepsOnlyListedSequences)
{
    const QString esc(QChar(27));
    const struct { QString text; QStringList keep; QString expected; } cases[] = {
        {"Juan" + esc + "p" + QChar(0) + "((Perez", {}, "Juanp((Perez"},
        {QString("a\tb\fc\rd\ne") + QChar(29) + "V" + QChar(1), {}, "abcdeV"},
        {"Ca\u00f1\u00f3n \u20ac", {}, "Ca\u00f1\u00f3n \u20ac"},   // text above 31 untouched
        {esc + "E" + QChar(1) + "TOTAL" + esc + "E" + QChar(0),
         {esc + "E" + QChar(1), esc + "E" + QChar(0)},
         esc + "E" + QChar(1) + "TOTAL" + esc + "E" + QChar(0)},
        // a kept sequence survives whole; other codes around it do not
        {QChar(12) + esc + "!0X" + esc + "p", {"", esc + "!0"}, esc + "!0Xp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::StripControls(c.text, c.keep), c.expected);
}

TEST(RawPrinter, FolderGetsOneNumberedFilePerJobInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QByteArray first("\x1b@uno\r\n\x0c", 8);
    const QByteArray second("dos\r\n", 5);
    {
        print::RawJob job;
        ASSERT_TRUE(job.Begin(folder, "Ticket_Caja1")) << job.Error().toStdString();
        ASSERT_TRUE(job.Write(first.left(3)));
        ASSERT_TRUE(job.Write(first.mid(3)));
        ASSERT_TRUE(job.End()) << job.Error().toStdString();
        EXPECT_EQ(job.FileName(), folder + "000001_Ticket_Caja1.prn");
    }
    QString error;
    // A title is no path: it can't lead the file out of the folder.
    ASSERT_TRUE(print::PrintRaw(dir.path(), "../Corte de Caja/1", second, &error))
        << error.toStdString();
    // A job never ended by its owner is delivered when it goes away.
    {
        print::RawJob job;
        ASSERT_TRUE(job.Begin(folder, ""));
        job.Write("tres");
    }

    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, QStringList({"000001_Ticket_Caja1.prn", "000002____Corte_de_Caja_1.prn",
                                  "000003.prn"}));
    EXPECT_EQ(ReadFile(folder + files[0]), first);
    EXPECT_EQ(ReadFile(folder + files[1]), second);
    EXPECT_EQ(ReadFile(folder + files[2]), "tres");
}

// The folder is listed once and then numbered from memory: what another
// program leaves there, or takes away, between two jobs is still seen.
TEST(RawPrinter, FolderNumbersFollowWhatOthersLeftOrTookAway)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // another program's change, stamped apart from ours (a change within
    // the same clock tick as our last job is what the exclusive create guards)
    const auto otro = [&](const std::function<void()>& cambio) {
        cambio();
        const timespec hace[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), hace, 0), 0);
    };
    const auto imprime = [&](const char* titulo) {
        print::RawJob job;
        EXPECT_TRUE(job.Begin(folder, titulo) && job.Write("x") && job.End()) << job.Error().toStdString();
        return QFileInfo(job.FileName()).fileName();
    };
    EXPECT_EQ(imprime("A"), "000001_A.prn");
    EXPECT_EQ(imprime("A"), "000002_A.prn");
    otro([&] {
        QFile f(folder + "000041_Otra.prn");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    });
    EXPECT_EQ(imprime("A"), "000042_A.prn");
    // a reader took every job away
    otro([&] {
        for (const QString& n : QDir(folder).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(folder + n));
    });
    EXPECT_EQ(imprime("B"), "000001_B.prn");
    // an unfinished job of another program holds its number too
    otro([&] {
        QFile f(folder + "000007_Otra.prn.part");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    });
    EXPECT_EQ(imprime("B"), "000008_B.prn");
}

// Two tills printing into one folder at once, with one title for both and
// with a title each: every job ends as a file of its own with its own
// bytes, and no number is held by two files.
TEST(RawPrinter, TwoProgramsPrintingIntoOneFolderKeepEveryJob)
{
    constexpr int kTrabajos = 200;
    const auto contenido = [](int caja, int trabajo) {
        return QString("caja %1 trabajo %2\r\n").arg(caja).arg(trabajo).toLatin1().repeated(30);
    };
    for (const bool dosTitulos : {false, true}) {
        SCOPED_TRACE(dosTitulos ? "un titulo por caja" : "un titulo para las dos");
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        const auto titulo = [&](int caja) {
            return dosTitulos ? QString("Abre_Caja%1").arg(caja + 1) : QString("Abre_Caja");
        };
        int salida[2];
        ASSERT_EQ(::pipe(salida), 0);
        pid_t hijos[2];
        for (int caja = 0; caja < 2; ++caja) {
            hijos[caja] = ::fork();
            ASSERT_GE(hijos[caja], 0);
            if (hijos[caja] == 0) {
                // both start together
                ::close(salida[1]);
                char c;
                (void)::read(salida[0], &c, 1);
                int fallidos = 0;
                for (int i = 0; i < kTrabajos; ++i)
                    fallidos += print::PrintRaw(folder, titulo(caja), contenido(caja, i)) ? 0 : 1;
                ::_exit(fallidos == 0 ? 0 : 1);
            }
        }
        ::close(salida[0]);
        ::close(salida[1]);
        for (pid_t hijo : hijos) {
            int estado = 0;
            ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "a job was refused";
        }
        const QStringList archivos = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList repetidos, ajenos;
        QSet<QString> numeros;
        QSet<QByteArray> contenidos;
        for (const QString& archivo : archivos) {
            const QString numero = archivo.section('_', 0, 0).section('.', 0, 0);
            if (numeros.contains(numero))
                repetidos << archivo;
            numeros.insert(numero);
            const QByteArray bytes = ReadFile(folder + archivo);
            contenidos.insert(bytes);
            // each file under its own job's title
            const int caja = bytes.mid(5, 1).toInt();
            if (!archivo.endsWith("_" + titulo(caja) + ".prn"))
                ajenos << archivo;
        }
        QStringList perdidos;
        for (int caja = 0; caja < 2; ++caja)
            for (int i = 0; i < kTrabajos; ++i)
                if (!contenidos.contains(contenido(caja, i)))
                    perdidos << QString("%1/%2").arg(caja).arg(i);
        EXPECT_EQ(archivos.size(), 2 * kTrabajos);
        EXPECT_EQ(perdidos, QStringList());
        EXPECT_EQ(repetidos, QStringList());
        EXPECT_EQ(ajenos, QStringList());
    }
}

TEST(RawPrinter, AbortedJobLeavesNothing)
{
    QTemporaryDir dir;
    print::RawJob job;
    ASSERT_TRUE(job.Begin(dir.path() + "/", "x"));
    job.Write("parcial");
    job.Abort();
    EXPECT_FALSE(job.IsOpen());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(RawPrinter, PrinterThatCannotBeOpenedSaysWhy)
{
    QTemporaryDir dir;
    const QString cases[] = {
        dir.path() + "/no/existe/",            // folder
        "/dev/corvanta-no-existe",             // device
        "Corvanta_Cola_Que_No_Existe",         // print queue
        "   ",                                 // no printer at all
    };
    for (const QString& name : cases) {
        print::RawJob job;
        EXPECT_FALSE(job.Begin(name, "Ticket")) << name.toStdString();
        EXPECT_FALSE(job.Error().isEmpty()) << name.toStdString();
        EXPECT_FALSE(job.IsOpen());
        EXPECT_FALSE(job.Write("x"));
        EXPECT_FALSE(job.End());
    }
    EXPECT_FALSE(QFileInfo::exists("/dev/corvanta-no-existe")) << "a device is never created";
}

TEST(RawPrinter, DeviceReceivesTheBytesAsWritten)
{
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    ASSERT_EQ(print::TargetOf(pty.name), print::Target::Device);
    const QByteArray bytes("\x1b\x70\x00\x28\x28\r\n\x0a", 8);
    QString error;
    ASSERT_TRUE(print::PrintRaw(pty.name, "Abre_Caja1", bytes, &error)) << error.toStdString();
    EXPECT_EQ(pty.Read(bytes.size()), bytes);
}

// --- golden cases: jobs as a folder and a device receive them ---------------
//
// casos/<case>/entrada/trabajos.txt names the jobs (one title a line, in
// order) and N.prn holds job N's bytes; esperado/ is what the printer folder
// must hold afterwards: the numbered files, named from the titles, with the
// bytes untouched. A device receives the same bytes, job after job.

class TrabajosDorados : public ::testing::TestWithParam<test::CasoDorado> {};

TEST_P(TrabajosDorados, FolderAndDeviceReceiveTheJobsUntouched)
{
    const test::CasoDorado& caso = GetParam();
    QStringList titulos = QString::fromUtf8(caso.Entrada("trabajos.txt")).split('\n');
    if (!titulos.isEmpty() && titulos.last().isEmpty())
        titulos.removeLast();
    ASSERT_FALSE(titulos.isEmpty());
    QTemporaryDir dir;
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    QByteArray todo;
    for (int i = 0; i < titulos.size(); ++i) {
        const QByteArray bytes = caso.Entrada(QString("%1.prn").arg(i + 1));
        todo += bytes;
        print::RawJob job;
        ASSERT_TRUE(job.Begin(dir.path() + "/", titulos[i])) << job.Error().toStdString();
        for (qsizetype p = 0; p < bytes.size(); p += 7)   // in pieces, as a ticket is written
            ASSERT_TRUE(job.Write(bytes.mid(p, 7)));
        ASSERT_TRUE(job.End()) << job.Error().toStdString();
        QString error;
        ASSERT_TRUE(print::PrintRaw(pty.name, titulos[i], bytes, &error)) << error.toStdString();
    }
    EXPECT_TRUE(caso.ComparaCarpeta(dir.path()));
    EXPECT_EQ(pty.Read(todo.size()), todo);
}

INSTANTIATE_TEST_SUITE_P(Casos, TrabajosDorados, test::CasosDorados("platform/print"),
                         test::NombreCasoDorado);

TEST(SerialPorts, PortNamesReachTheirDevice)
{
    qputenv("CORVANTA_COM7", "/dev/pts/42");
    EXPECT_EQ(device::PortLocation("COM7"), "/dev/pts/42");
    EXPECT_EQ(device::PortLocation("com7"), "/dev/pts/42");
    qunsetenv("CORVANTA_COM7");
    if (!QFileInfo::exists("/dev/COM7")) {
        EXPECT_EQ(device::PortLocation("COM7"), "/dev/ttyS6");
    }
    // The settings hand port texts over upper-cased.
    EXPECT_EQ(device::PortLocation("/DEV/NULL"), "/dev/null");
    EXPECT_EQ(device::PortLocation("/dev/null"), "/dev/null");
}
