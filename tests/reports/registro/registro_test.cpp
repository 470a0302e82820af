// Every registered report over its golden case, tests/reports/casos/<id>/:
// entrada/filas.sql is run over the seeded database (the tables it writes
// are put back afterwards, so the cases do not see each other's rows),
// entrada/parametros.txt sets the parameter page by object name, in its
// order ("dtpFechaIni=2024-03-01", "cbxTodosSucursal=0", "cmbSucursalIni=002"),
// Aceptar runs it with the clock fixed, and what it produced is compared
// with esperado/: reporte.txt, the text export of the report, and the files
// it wrote into the work folder under their own names (the end-of-day cut
// writes Corte_Caja1.txt for the till's printer). A registered report
// without a case folder fails, and so does a case folder of no report;
// entrada/perfil.txt, when there, is the customer profile it runs under. A
// report's other layouts or options have folders of their own named
// <id>.<variant>, run the same way (over the report's filas.sql when they
// have none).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QTimeEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <set>
#include <gtest/gtest.h>

#include "core/util/CvnReloj.h"
#include "core/util/CvnRedondeo.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Metrics.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnDMVentas.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnPolizaContable.h"
#include "reports/CvnPolizaImprime.h"
#include "reports/CvnRegistroReportes.h"
#include "support/CasosDorados.h"
#include "support/CifrasImpresas.h"
#include "support/corvanta/AjustesDinero.h"
#include "support/corvanta/ModuloSembrado.h"
#include "support/corvanta/ModuloVenta.h"
#include "support/TextosEncimados.h"
#include "tests/reports/ModuloReporte.h"

namespace {

void SinFilas() {}

// A row's texts printed smaller than the others (a code in 8 or 6 points,
// a name or a column title shrunk to fit) that are raised above the row's
// line: in a detail band and in the column titles, every text that starts
// on a row (within 6 points of its top) stands on the lowest baseline
// there (a heading set lower, alone on its line, is a row of its own).
QStringList TextosFueraDeSuLinea(const report::Document& documento)
{
    QStringList fallas;
    for (const report::Page& pagina : documento.pages)
        for (const report::PrintedBand& banda : pagina.bands) {
            if (banda.kind != report::BandKind::Detail && banda.kind != report::BandKind::ColumnHeader)
                continue;
            std::vector<const report::Element*> textos;
            for (const report::Element& e : banda.elements)
                if (e.kind == report::ElementKind::Text && !e.text.trimmed().isEmpty() && e.wrappedLine == 0)
                    textos.push_back(&e);
            std::stable_sort(textos.begin(), textos.end(), [](const auto* a, const auto* b) {
                return a->rect.top() < b->rect.top();
            });
            // a detail band's row is its top; the titles may stand on several
            const std::size_t filas = banda.kind == report::BandKind::Detail ? 1 : textos.size();
            std::size_t i = 0;
            for (std::size_t fila = 0; fila < filas && i < textos.size(); ++fila) {
                const double arriba = banda.kind == report::BandKind::Detail ? banda.rect.top()
                                                                             : textos[i]->rect.top();
                std::vector<const report::Element*> renglon;
                double linea = -1;
                for (; i < textos.size() && textos[i]->rect.top() <= arriba + 6; ++i) {
                    renglon.push_back(textos[i]);
                    linea = std::max(linea, textos[i]->rect.top() + report::Ascent(textos[i]->font));
                }
                for (const report::Element* e : renglon) {
                    const double base = e->rect.top() + report::Ascent(e->font);
                    if (base < linea - 0.01)
                        fallas << QStringLiteral("hoja %1: \"%2\" (%3 puntos) con su base en %4, la del renglón en %5")
                                      .arg(pagina.number).arg(e->text).arg(e->font.pointSize)
                                      .arg(base, 0, 'f', 1).arg(linea, 0, 'f', 1);
                }
            }
        }
    return fallas;
}

std::vector<QString> Registrados()
{
    std::vector<QString> ids;
    for (const reportes::TEntradaReporte& e : reportes::Registro())
        if (e.tabla)
            ids.push_back(e.id);
    return ids;
}

// The report of a case folder: <id> or <id>.<variant>.
QString IdDeCaso(const QString& caso)
{
    return caso.section('.', 0, 0);
}

// Every report's case and then its variants.
std::vector<QString> Casos()
{
    const std::vector<test::CasoDorado> carpetas = test::ListaCasosDorados("reports");
    std::vector<QString> casos;
    for (const QString& id : Registrados()) {
        casos.push_back(id);
        for (const test::CasoDorado& c : carpetas)
            if (c.Nombre().startsWith(id + "."))
                casos.push_back(c.Nombre());
    }
    return casos;
}

// The tables a statement writes (insert into / update / delete from).
QStringList TablasEscritas(const QString& sql)
{
    static const QRegularExpression re(
        R"((?:insert\s+into|update|delete\s+from)\s+([A-Za-z_][A-Za-z0-9_]*))",
        QRegularExpression::CaseInsensitiveOption);
    QStringList tablas;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QString t = it.next().captured(1).toLower();
        if (!tablas.contains(t))
            tablas << t;
    }
    return tablas;
}

// Cases whose document is also read back from its PDF: lines of the golden
// text (blanks folded) that the PDF must hold as well, one layout of each of
// the customer reports, and a net beside a net cost of thousands.
const QMap<QString, QStringList>& LineasPdf()
{
    static const QMap<QString, QStringList> lineas{
        {"balance", {"ARTD ARTICULO D 0 0 0 -40 0 0.00 -40 -1,920.00 -40 -1,920.00"}},
        {"ctedet",
         {"Reporte ventas detalladas por articulo", "CLIENTE: 7 FC7 Suc: 001 FERRETERIA DEL CENTRO",
          "05/03/2024 18:00 V01 20 300 MARTILLO _ MANGO ROJO 2 126.00 116.00 10.00 100.00 60.00",
          "TOTAL GENERAL 3 226.00 216.00 10.00 200.00 120.00"}},
        {"ctesaldo",
         {"Reporte de saldos detallados por cliente",
          "1002 77 V01 VENTA CREDITO 05 Mar 2024 09:30 20 Mar 2024 09:30 100.00 1",
          "1002 77 ABDE 20 Mar 2024 16:00 -100.00 2", "Total movimiento: 51 200.00",
          "TOTAL CLIENTE: FERRETERIA DEL CENTRO 200.00", "Total abonos: -600.00"}},
        {"ctefactura",
         {"Reporte de Documentos elaborados y cancelados",
          "A 125 Credito 10 1 PUBLICO EN GENERAL XAXX010101000 1,000.00 160.00 1,160.00",
          "NC 7 Fac.125 11 1 PUBLICO EN GENERAL XAXX010101000 -100.00 -16.00 -116.00",
          "A 126 13 2 FERRETERIA DEL CENTRO FCE010101AB1 1,470.00 280.00 1,750.00 17.5000",
          "Total general 2,470.00 440.00 2,910.00"}},
        {"ctepagos",
         {"Total de operaciones por formas de pago y cliente", "Cliente Nombre EFE TAR VAL",
          "1 FERRETERIA DEL CENTRO 130.00 50.00 0.00", "Totales 130.00 50.00 70.00"}},
        {"operamonedero",
         {"Reporte Operaciones Monedero", "0005 ANA LOPEZ (7 / 001)",
          "06 Mar 2024 11:00:00 002 NORTE 1,510 REDIME -10.00 15.00", "Total Tarjeta 0005 15.00",
          "Total general 20.00"}},
    };
    return lineas;
}

class Registro : public test::ModuloReporte<SinFilas>,
                 public ::testing::WithParamInterface<QString> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gSucursal = "001";
        gCodigoPerfilCliente = "027";
        gNombreSucursal = "CENTRO";
        gImagenLogo = QImage();
        gCaja = 1;
        gDirectorioTrabajo = trabajo_.path() + "/";
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)); };
    }
    void TearDown() override
    {
        forma.reset();
        Restaura();
        gDirectorioTrabajo.clear();
        test::DescartaDMVenta(venta);
        ModuloReporte::TearDown();
    }
    // Every table the case wrote as it was before.
    void Restaura()
    {
        QString error;
        for (const QString& t : respaldos_) {
            EXPECT_TRUE(dm->EjecutaSQL(false, false, "delete from " + t, error)) << error.toStdString();
            EXPECT_TRUE(dm->EjecutaSQL(false, false, "insert into " + t + " select * from respaldo_" + t,
                                       error))
                << error.toStdString();
            EXPECT_TRUE(dm->EjecutaSQL(false, false, "drop table respaldo_" + t, error));
        }
        respaldos_.clear();
    }
    // Runs the case's rows, each table written saved first.
    void Siembra(const test::CasoDorado& caso) { Siembra(QString::fromUtf8(caso.Entrada("filas.sql"))); }
    void Siembra(const QString& sql)
    {
        QString error;
        for (const QString& t : TablasEscritas(sql)) {
            ASSERT_TRUE(dm->EjecutaSQL(false, false,
                                       "create table respaldo_" + t + " as select * from " + t, error))
                << error.toStdString();
            respaldos_ << t;
        }
        for (QString s : sql.split(QRegularExpression(";\\s*\n"))) {
            s = s.split('\n').filter(QRegularExpression("^(?!\\s*--)")).join('\n').trimmed();
            if (!s.isEmpty()) {
                ASSERT_TRUE(dm->EjecutaSQL(false, false, s, error)) << error.toStdString();
            }
        }
        dm->CargaGenerales();
    }
    // The parameter lines, in their order, onto the widgets of that name.
    static void Asigna(QWidget& forma, const test::CasoDorado& caso)
    {
        Asigna(forma, QString::fromUtf8(caso.Entrada("parametros.txt")));
    }
    static void Asigna(QWidget& forma, const QString& parametros)
    {
        for (const QString& linea : parametros.split('\n')) {
            const qsizetype igual = linea.indexOf('=');
            if (linea.trimmed().isEmpty() || linea.startsWith('#') || igual < 0)
                continue;
            const QString nombre = linea.left(igual).trimmed();
            const QString valor = linea.mid(igual + 1).trimmed();
            QWidget* w = forma.findChild<QWidget*>(nombre);
            ASSERT_TRUE(w) << nombre.toStdString();
            if (auto* hora = qobject_cast<QTimeEdit*>(w))
                hora->setTime(QTime::fromString(valor, "HH:mm"));
            else if (auto* fecha = qobject_cast<QDateEdit*>(w))
                fecha->setDate(QDate::fromString(valor, Qt::ISODate));
            else if (auto* radio = qobject_cast<QRadioButton*>(w))
                radio->setChecked(valor == "1");
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->setText(valor);
            else if (auto* caja = qobject_cast<QCheckBox*>(w))
                caja->setChecked(valor == "1");
            else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                const int i = valor.isEmpty() ? 0 : BuscaEnCombo(combo, valor, int(valor.size()));
                ASSERT_GE(i, 0) << nombre.toStdString() << " " << valor.toStdString();
                combo->setCurrentIndex(i);
            } else if (auto* texto = qobject_cast<QLineEdit*>(w))
                texto->setText(valor);
            else if (auto* opciones = qobject_cast<TGrupoRadio*>(w)) {
                ASSERT_TRUE(opciones->Items().contains(valor)) << nombre.toStdString();
                opciones->FijaItemIndex(int(opciones->Items().indexOf(valor)));
            } else
                FAIL() << nombre.toStdString() << ": no es un parámetro";
        }
    }

    // Every descriptive text of the database (names, descriptions,
    // remarks, addresses, doctors' licences, lots, audit data) filled with
    // W, the widest capital, up to its column's declared length, each table
    // saved first: what a report prints at its widest. Codes, keys, flags and the general
    // settings stay as they are, so joins, conditions and the parameter page
    // still find their rows; an empty text stays empty.
    void Rellena()
    {
        data::Query columnas(dm->Conexion0());
        columnas.SetSQL(
            "select c.table_name, c.column_name, c.character_maximum_length from information_schema.columns c "
            "join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = c.table_name "
            "where c.table_schema = database() and t.table_type = 'BASE TABLE' and c.data_type in ('varchar','char') "
            "and c.column_key not in ('PRI','UNI') and c.character_maximum_length > 1 "
            "and c.table_name <> 'generales' and c.table_name not like 'respaldo%' "
            "and c.column_name regexp '(nombre|descripcion|observacion|direccion|calle|colonia|ciudad|delegacion|"
            "concepto|contacto|datos|leyenda|cedula|lote|motivo|referencia|razon|email|telefono)' "
            "order by c.table_name, c.ordinal_position");
        ASSERT_TRUE(columnas.Open());
        QMap<QString, QStringList> porTabla;
        for (columnas.First(); !columnas.Eof(); columnas.Next()) {
            const QString c = columnas.Fields(1).AsString();
            porTabla[columnas.Fields(0).AsString()]
                << QStringLiteral("%1 = case when %1 <> '' then rpad(%1, %2, 'W') else %1 end")
                       .arg(c)
                       .arg(columnas.Fields(2).AsInteger());
        }
        columnas.Close();
        QString error;
        for (auto it = porTabla.cbegin(); it != porTabla.cend(); ++it) {
            data::Query filas(dm->Conexion0());
            filas.SetSQL("select 1 from " + it.key() + " limit 1");
            ASSERT_TRUE(filas.Open());
            if (filas.IsEmpty())
                continue;
            if (!respaldos_.contains(it.key())) {
                ASSERT_TRUE(dm->EjecutaSQL(false, false,
                                           "create table respaldo_" + it.key() + " as select * from " + it.key(),
                                           error))
                    << error.toStdString();
                respaldos_ << it.key();
            }
            ASSERT_TRUE(dm->EjecutaSQL(false, false, "update " + it.key() + " set " + it.value().join(", "), error))
                << error.toStdString();
        }
        dm->CargaGenerales();
    }

    // Seeds the case, opens its report, sets its parameters and runs it
    // (Aceptar); `forma` is the window, with the document it made. alMaximo:
    // over the texts filled to their full width (Rellena).
    void Corre(const test::CasoDorado& caso, bool alMaximo = false)
    {
        ASSERT_TRUE(QDir(caso.Carpeta()).exists())
            << "el reporte registrado no tiene caso: " << caso.Carpeta().toStdString();
        // a variant without rows of its own runs over its report's
        ASSERT_NO_FATAL_FAILURE(Siembra(caso.TieneEntrada("filas.sql")
                                            ? caso
                                            : test::CasoDorado("reports", IdDeCaso(GetParam()))));
        if (alMaximo) {
            ASSERT_NO_FATAL_FAILURE(Rellena());
        }
        // a case may run under a customer profile of its own (entrada/perfil.txt)
        if (caso.TieneEntrada("perfil.txt"))
            gCodigoPerfilCliente = QString::fromUtf8(caso.Entrada("perfil.txt")).trimmed();
        ASSERT_NO_FATAL_FAILURE(Abre(IdDeCaso(GetParam()), QString::fromUtf8(caso.Entrada("parametros.txt")),
                                     caso.ArchivosEsperados()));
    }

    // Opens report `id` over the rows there are, sets its parameters and
    // runs it, answering its preview and the printouts of `esperados`.
    void Abre(const QString& id, const QString& parametros, const QStringList& esperados = {"reporte.txt"})
    {
        dmCorvanta = test::ConectaDMCorvanta();
        dmReporte = std::make_unique<TDMReporte>();
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);

        forma.reset(reportes::CreaReporte(id));
        ASSERT_TRUE(forma);
        forma->show();
        ASSERT_NO_FATAL_FAILURE(Asigna(*forma, parametros));
        const bool conDocumento = esperados.contains("reporte.txt");
        ui::testing::Script script;
        if (conDocumento)
            script.Modal(0);
        // each printout's window (no till printer here) closed unprinted
        for (qsizetype i = conDocumento ? 1 : 0; i < esperados.size(); ++i)
            script.Modal(2);
        QTest::mouseClick(forma->btnAceptar, Qt::LeftButton);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(script.Records(ui::testing::Kind::Message).isEmpty()) << script.Report().toStdString();
    }

    std::unique_ptr<TfrmRepBase> forma;
    // the cut reports add up the tenders in the sale module
    std::unique_ptr<TDMVenta> venta;
    QTemporaryDir trabajo_;
    QStringList respaldos_;
};

TEST_P(Registro, ProducesItsGoldenCase)
{
    const test::CasoDorado caso("reports", GetParam());
    ASSERT_NO_FATAL_FAILURE(Corre(caso));

    QTemporaryDir dir;
    auto escribe = [&](const QString& nombre, const QByteArray& bytes) {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (!forma->Documento.IsEmpty())
        escribe("reporte.txt", report::TextOf(forma->Documento).toUtf8());
    for (const QString& nombre : QDir(trabajo_.path()).entryList(QDir::Files)) {
        QFile f(trabajo_.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // a printout's time is the database server's, which no test pins
        QString texto = QString::fromLatin1(f.readAll());
        texto.replace(QRegularExpression("(Fecha Impresion: )[^\r\n]*"), "\\1<servidor>");
        escribe(nombre, texto.toLatin1());
    }
    EXPECT_TRUE(caso.ComparaCarpeta(dir.path()));
    // no title or figure printed over another, nor two titles touching
    const QStringList encimados = test::TextosEncimados(forma->Documento, true);
    EXPECT_TRUE(encimados.isEmpty()) << encimados.join('\n').toStdString();
    // nor a row's smaller code raised above its line
    const QStringList alzados = TextosFueraDeSuLinea(forma->Documento);
    EXPECT_TRUE(alzados.isEmpty()) << alzados.join('\n').toStdString();

    if (!LineasPdf().contains(GetParam()))
        return;
    QFile esperado(caso.Carpeta() + "/esperado/reporte.txt");
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    const QString dorado = QString::fromUtf8(esperado.readAll()).simplified();
    const QString pdf = test::TextoPdf(forma->Documento).simplified();
    for (const QString& linea : LineasPdf()[GetParam()]) {
        EXPECT_TRUE(dorado.contains(linea)) << "no está en el caso: " << linea.toStdString();
        EXPECT_TRUE(pdf.contains(linea)) << linea.toStdString() << "\n" << pdf.toStdString();
    }
}

// The same cases with every descriptive text at its column's full width:
// still no text over another, none touching its neighbour or past the
// paper's edge, and the report still prints.
TEST_P(Registro, AtTheirFullWidthNoTextTouchesAnother)
{
    const test::CasoDorado caso("reports", GetParam());
    ASSERT_NO_FATAL_FAILURE(Corre(caso, true));
    if (caso.ArchivosEsperados().contains("reporte.txt")) {
        ASSERT_FALSE(forma->Documento.IsEmpty());
    }
    const QStringList encimados = test::TextosEncimados(forma->Documento, true);
    EXPECT_TRUE(encimados.isEmpty()) << encimados.join('\n').toStdString();
}

// The report's workbook read by another program (openpyxl): a figure the
// report prints goes out as a number a spreadsheet can add, never as text,
// and a number carries no digits past the decimals its format shows (a
// float from the database read as 15.80000019073486).
TEST_P(Registro, ItsWorkbookHoldsFiguresAsNumbers)
{
    ASSERT_NO_FATAL_FAILURE(Corre(test::CasoDorado("reports", GetParam())));
    if (forma->Documento.IsEmpty())
        return;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("reporte.xlsx");
    QString error;
    ASSERT_TRUE(report::ExportXlsx(forma->Documento, xlsx, error)) << error.toStdString();
    QProcess p;
    p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
            {"-c",
             "import re, sys, openpyxl\n"
             // as the report prints a figure: 1,234.50  -7  (12.00); a leading zero is a code's
             "figura = re.compile(r'^(-|\\()?([1-9]\\d{0,2}(,\\d{3})+|[1-9]\\d*|0)(\\.\\d+)?\\)?$')\n"
             "def decimales(formato):\n"
             "    seccion = formato.split(';')[0]\n"
             "    if formato == 'General': return 6\n"
             "    return len(re.sub(r'[^0#]', '', seccion.split('.')[1])) if '.' in seccion else 0\n"
             "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
             "numericas = {c.column for fila in ws.iter_rows() for c in fila\n"
             "             if isinstance(c.value, (int, float)) and not isinstance(c.value, bool)}\n"
             "for fila in ws.iter_rows():\n"
             "    for c in fila:\n"
             "        v = c.value\n"
             "        if isinstance(v, str) and figura.match(v.strip()):\n"
             "            t = v.strip()\n"
             "            if '.' in t or ',' in t or c.column in numericas:\n"
             "                print('%s: cifra como texto %r' % (c.coordinate, v))\n"
             "        elif isinstance(v, float) and v != round(v, decimales(c.number_format)):\n"
             "            print('%s: %r con formato %r' % (c.coordinate, v, c.number_format))\n",
             xlsx});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitCode(), 0) << errores.toStdString();
    const QString faltas = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(faltas.isEmpty()) << faltas.toStdString();
}

// Every sum the report prints adds up, under every stored tax setting (each
// generales column of a tax inside the amounts, S and N): in each column the
// report sums, a group's footer is the sum of the lines printed since that
// group began (or of its inner group's footers when its lines print none)
// and the summary the sum of every line, as each was printed.
TEST_P(Registro, EverySumItPrintsIsItsLinesUnderEverySetting)
{
    const test::CasoDorado caso("reports", GetParam());
    ASSERT_TRUE(QDir(caso.Carpeta()).exists());
    const test::CasoDorado filas =
        caso.TieneEntrada("filas.sql") ? caso : test::CasoDorado("reports", IdDeCaso(GetParam()));
    if (caso.TieneEntrada("perfil.txt"))
        gCodigoPerfilCliente = QString::fromUtf8(caso.Entrada("perfil.txt")).trimmed();
    if (!caso.ArchivosEsperados().contains("reporte.txt"))
        GTEST_SKIP() << "prints no report of rows: its printouts are text files its golden case compares";
    // the settings as the case left them, put back afterwards
    const QStringList ajustes = test::AjustesImpuestoIncluido();
    const QString comoEstaba = test::AjustesImpuestoActuales();
    QStringList fallas, sinColumna;
    for (const QString& ajuste : ajustes) {
        SCOPED_TRACE(ajuste.toStdString());
        // the report opened anew over its case's rows, as a user runs it again
        forma.reset();
        test::DescartaDMVenta(venta);
        dmReporte.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        Restaura();
        ASSERT_NO_FATAL_FAILURE(Siembra(filas));
        QString error;
        ASSERT_TRUE(dm->EjecutaSQL(false, false, "update generales set " + ajuste, error)) << error.toStdString();
        dm->CargaGenerales();
        ASSERT_NO_FATAL_FAILURE(Abre(IdDeCaso(GetParam()), QString::fromUtf8(caso.Entrada("parametros.txt")),
                                     caso.ArchivosEsperados()));
        const report::Document& d = forma->Documento;
        // the case's rows print nothing under this setting (the report says
        // so itself): no sum is printed to add up
        if (d.IsEmpty())
            continue;
        // the summed columns, found under their titles (the n-th column of
        // a title under the n-th printed one: a title may head several)
        const auto impresas = test::ColumnasImpresasEnOrden(d);
        struct Sumada {
            QString clave;
            test::ColumnaImpresa columna;
            report::Align alinea;
        };
        QList<Sumada> sumadas;
        QHash<QString, int> vistas;
        for (const reportes::TColumna& c : forma->Diseno().columnas) {
            const QString titulo = c.titulo.simplified();
            const int n = vistas[titulo]++;
            if (!c.sumaGrupo && !c.sumaTotal)
                continue;
            int k = 0;
            const test::ColumnaImpresa* columna = nullptr;
            for (const auto& [t, ci] : impresas)
                if (t == titulo && k++ == n)
                    columna = &ci;
            if (!columna) {
                if (!sinColumna.contains(titulo))
                    sinColumna << (titulo.isEmpty() ? c.campo : titulo);
                continue;
            }
            sumadas.append({n ? QString("%1 (%2)").arg(titulo).arg(n + 1) : titulo, *columna, c.alinea});
        }
        // a line's figure counts when printed as its column prints them: the
        // units of a kit's component or of free items, printed apart to the
        // left, are a note the report does not add
        auto deLinea = [](const report::PrintedBand& b, const Sumada& s, qint64& c) {
            for (const report::Element& e : b.elements)
                if (e.kind == report::ElementKind::Text && s.columna.Contiene(e) && test::CifraImpresa(e.text, c))
                    return e.align == s.alinea;
            return false;
        };
        // the lines since each footer last printed, and since the start
        QHash<QString, QHash<QString, qint64>> lineas, interiores;
        QHash<QString, QHash<QString, bool>> conLineas;
        QHash<QString, qint64> todo;
        QHash<QString, bool> todoConLineas;
        QStringList niveles;
        for (const report::Page& pagina : d.pages)
            for (const report::PrintedBand& b : pagina.bands) {
                if (b.kind == report::BandKind::Detail) {
                    for (const Sumada& s : sumadas) {
                        const QString& titulo = s.clave;
                        qint64 c = 0;
                        if (!deLinea(b, s, c))
                            continue;
                        for (const QString& n : niveles) {
                            lineas[n][titulo] += c;
                            conLineas[n][titulo] = true;
                        }
                        todo[titulo] += c;
                        todoConLineas[titulo] = true;
                    }
                    continue;
                }
                if (b.kind != report::BandKind::GroupFooter && b.kind != report::BandKind::Summary)
                    continue;
                if (b.kind == report::BandKind::GroupFooter && !niveles.contains(b.name))
                    niveles << b.name;
                for (const Sumada& s : sumadas) {
                    const QString& titulo = s.clave;
                    qint64 c = 0;
                    if (!test::CifraEnColumna(b, s.columna, c))
                        continue;
                    const bool resumen = b.kind == report::BandKind::Summary;
                    const bool hayLineas = resumen ? todoConLineas.value(titulo) : conLineas[b.name].value(titulo);
                    const qint64 partes = hayLineas ? (resumen ? todo.value(titulo) : lineas[b.name].value(titulo))
                                                    : interiores[b.name].value(titulo);
                    if (c != partes && (hayLineas || interiores[b.name].contains(titulo)))
                        fallas << QString("%1 (%2) %3 %4: %5, sus renglones suman %6")
                                      .arg(GetParam(), ajuste, resumen ? QStringLiteral("resumen") : b.name, titulo)
                                      .arg(c / 100.0, 0, 'f', 2)
                                      .arg(partes / 100.0, 0, 'f', 2);
                    // an outer footer's parts: the inner ones printed since
                    // (an inner group closes first, so it was met first)
                    for (qsizetype k = niveles.indexOf(b.name) + 1; k > 0 && k < niveles.size(); ++k)
                        interiores[niveles[k]][titulo] += c;
                }
                if (b.kind == report::BandKind::GroupFooter) {
                    lineas[b.name].clear();
                    conLineas[b.name].clear();
                    interiores[b.name].clear();
                }
            }
    }
    QString error;
    EXPECT_TRUE(dm->EjecutaSQL(false, false, "update generales set " + comoEstaba, error)) << error.toStdString();
    dm->CargaGenerales();
    if (!sinColumna.isEmpty())
        std::cout << GetParam().toStdString() << ": sumas sin titulo de columna que las nombre: "
                  << sinColumna.join(", ").toStdString() << std::endl;
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 10).join("\n").toStdString();
}

// Every total the report prints is the stored figure it stands for, under
// every stored tax setting, with the case's documents in this currency and
// in another: a summed column of a row's field (or of the
// fields its formula adds) prints in the summary the sum over every row its
// statement reads, rounded once. A column the report computes in its own
// code, and a statement read from a work table the run drops, are named.
TEST_P(Registro, EveryTotalItPrintsIsItsStoredRows)
{
    const test::CasoDorado caso("reports", GetParam());
    ASSERT_TRUE(QDir(caso.Carpeta()).exists());
    const test::CasoDorado filas =
        caso.TieneEntrada("filas.sql") ? caso : test::CasoDorado("reports", IdDeCaso(GetParam()));
    if (caso.TieneEntrada("perfil.txt"))
        gCodigoPerfilCliente = QString::fromUtf8(caso.Entrada("perfil.txt")).trimmed();
    if (!caso.ArchivosEsperados().contains("reporte.txt"))
        GTEST_SKIP() << "prints no report of rows: its printouts are text files its golden case compares";
    const QString comoEstaba = test::AjustesImpuestoActuales();
    QStringList fallas, nombrados;
    int comparadas = 0;
    // the case's documents in this currency and in another: every table the
    // case writes that keeps a document's rate (and currency) takes the rate
    // of a tender of another currency; the tenders' own table is where that
    // rate comes from, not a document
    const test::MonedaExtranjera extranjera;
    ASSERT_FALSE(extranjera.Codigo().isEmpty());
    const double tasa =
        test::Valor("select tipo_cambio from pagos where cod_pago='" + extranjera.Codigo() + "'").toDouble();
    QStringList casos;
    for (const QString& ajuste : test::AjustesImpuestoIncluido())
        casos << ajuste << ajuste + " en " + extranjera.Codigo();
    for (const QString& caso1 : casos) {
        const QString ajuste = caso1.section(" en ", 0, 0);
        const bool otra = caso1.contains(" en ");
        SCOPED_TRACE(caso1.toStdString());
        forma.reset();
        test::DescartaDMVenta(venta);
        dmReporte.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        Restaura();
        ASSERT_NO_FATAL_FAILURE(Siembra(filas));
        QString error;
        ASSERT_TRUE(dm->EjecutaSQL(false, false, "update generales set " + ajuste, error)) << error.toStdString();
        dm->CargaGenerales();
        bool enOtra = false;
        for (const QString& t : otra ? respaldos_ : QStringList()) {
            if (t == QLatin1String("pagos"))
                continue;
            const auto tiene = [&t](const char* columna) {
                return test::Valor("select count(*) from information_schema.columns where table_schema=database() "
                                   "and table_name='" + t + "' and column_name='" + columna + "'")
                           .toInt() > 0;
            };
            if (!tiene("tipo_cambio"))
                continue;
            ASSERT_TRUE(dm->EjecutaSQL(false, false,
                                       "update " + t + " set tipo_cambio=" + QString::number(tasa) +
                                           (tiene("moneda") ? ", moneda='" + extranjera.Codigo() + "'" : QString()),
                                       error))
                << error.toStdString();
            enOtra = true;
        }
        if (otra && !enOtra) {
            if (!nombrados.contains(QStringLiteral("otra moneda: sus filas no guardan tipo de cambio")))
                nombrados << QStringLiteral("otra moneda: sus filas no guardan tipo de cambio");
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(Abre(IdDeCaso(GetParam()), QString::fromUtf8(caso.Entrada("parametros.txt")),
                                     caso.ArchivosEsperados()));
        const report::Document& d = forma->Documento;
        const auto nombra = [&nombrados](const QString& razon) {
            if (!nombrados.contains(razon))
                nombrados << razon;
        };
        if (d.IsEmpty()) {
            nombra(QStringLiteral("no imprime documento"));
            continue;
        }
        const report::PrintedBand* resumen = nullptr;
        for (const report::Page& pagina : d.pages)
            for (const report::PrintedBand& b : pagina.bands)
                if (b.kind == report::BandKind::Summary)
                    resumen = &b;
        if (!resumen) {
            nombra(QStringLiteral("no imprime un resumen"));
            continue;
        }
        // the rows the statement reads, read again as the run left them
        data::Query q(DMComun->Conexion0());
        q.SetSQL(forma->UltimaSentencia);
        if (forma->UltimaSentencia.isEmpty() || !q.Open()) {
            const QString razon = "su sentencia no se puede leer de nuevo (" +
                                  (forma->UltimaSentencia.isEmpty() ? QStringLiteral("no la guarda")
                                                                    : q.LastError().simplified().left(80)) +
                                  ")";
            if (!nombrados.contains(razon))
                nombrados << razon;
            continue;
        }
        // a report that prints a selection of what it reads (its first
        // groups, rows it merges or leaves out) sums that selection
        int detalles = 0;
        for (const report::Page& pagina : d.pages)
            for (const report::PrintedBand& b : pagina.bands)
                detalles += b.kind == report::BandKind::Detail ? 1 : 0;
        if (detalles != q.RecordCount()) {
            const QString razon = QString("imprime %1 renglones de las %2 filas que lee (su propia seleccion)")
                                      .arg(detalles)
                                      .arg(q.RecordCount());
            if (!nombrados.contains(razon))
                nombrados << razon;
            continue;
        }
        const auto impresas = test::ColumnasImpresasEnOrden(d);
        QHash<QString, int> vistas;
        for (const reportes::TColumna& c : forma->Diseno().columnas) {
            const QString titulo = c.titulo.simplified();
            const int n = vistas[titulo]++;
            if (!c.sumaTotal)
                continue;
            QStringList campos = c.formula;
            if (campos.isEmpty() && !c.campo.isEmpty() && !c.valor)
                campos << c.campo;
            bool deFilas = !campos.isEmpty();
            for (const QString& f : campos)
                deFilas = deFilas && q.FindField(QString(f).remove(QLatin1Char('-')));
            if (!deFilas) {
                const QString razon = (titulo.isEmpty() ? c.campo : titulo) + ": la calcula el reporte";
                if (!nombrados.contains(razon))
                    nombrados << razon;
                continue;
            }
            int k = 0;
            const test::ColumnaImpresa* columna = nullptr;
            for (const auto& [t, ci] : impresas)
                if (t == titulo && k++ == n)
                    columna = &ci;
            qint64 impreso = 0;
            if (!columna || !test::CifraEnColumna(*resumen, *columna, impreso)) {
                nombra((titulo.isEmpty() ? c.campo : titulo) + ": su total no se lee bajo su titulo");
                continue;
            }
            double suma = 0;
            for (q.First(); !q.Eof(); q.Next())
                for (const QString& f : campos)
                    suma += (f.startsWith(QLatin1Char('-')) ? -1 : 1) *
                            q.FieldByName(QString(f).remove(0, f.startsWith(QLatin1Char('-')) ? 1 : 0)).AsFloat();
            const qint64 guardado = qRound64(redondeo::Redondea(suma, redondeo::kCentavos) * 100);
            ++comparadas;
            if (impreso != guardado)
                fallas << QString("%1 (%2) resumen %3: %4, sus filas guardadas suman %5")
                              .arg(GetParam(), caso1, titulo)
                              .arg(impreso / 100.0, 0, 'f', 2)
                              .arg(suma, 0, 'f', 4);
        }
    }
    QString error;
    EXPECT_TRUE(dm->EjecutaSQL(false, false, "update generales set " + comoEstaba, error)) << error.toStdString();
    dm->CargaGenerales();
    if (comparadas == 0 && nombrados.isEmpty())
        nombrados << QStringLiteral("ninguna columna de su diseno se suma en el resumen (sus totales los arma su codigo)");
    std::cout << GetParam().toStdString() << ": " << comparadas << " totales comparados"
              << (nombrados.isEmpty() ? QString() : "; no comparado: " + nombrados.join("; ")).toStdString()
              << std::endl;
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 10).join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reportes, Registro, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return QString(info.param).replace('.', '_').toStdString();
                         });

// One ticket as the till writes it (each line's total in cents, its tax
// unrounded, core/datamodule's cascade): 100 lines of 1.00, three of 1.004
// (3, 7 and 45 units), ten of 12.50 and three of 25.00, with 16 % IVA,
// gross 355.22 in all, 168 units at a cost of 0.50 (84.00). Each report's figures are those of its own
// statement over these rows, worked here by hand:
// - prices with tax: a line's net is total / 1.16, so a sum of nets is
//   round(G / 1.16, 2): 306.22 for the ticket (IVA 49.00, net + IVA =
//   gross); per article 86.21, 47.60, 107.76 and 64.66, which the reports
//   that round per article add to 306.23; 5 % of each article's net is
//   4.31, 2.38, 5.39 and 3.23 (15.31), 10 % of the ticket's 30.62. The
//   customer detail rounds each printed line (0.86 for a line of 1.00) and
//   adds the printed lines: 306.05. Rounding each line first elsewhere
//   gave 86.00 for the hundred lines of 1.00 and 306.05 for the ticket.
// - prices without tax: the nets are the totals (355.22), the IVA
//   round(0.16 * 355.22, 2) = 56.84, the totals with tax 412.06; 5 % per
//   article 5.00, 2.76, 6.25 and 3.75 (17.76), 10 % of the ticket 35.52.
// The day's accounting entry books the lines' sum, 355.22, and with prices
// with tax transfers round(355.22 - 355.22 / 1.16, 2) = 49.00 to IVA,
// leaving 306.22 on sales.
class MismasVentas : public Registro {
protected:
    // The side, account and amount of every line of the day's income entry.
    QStringList LineasDeLaPoliza()
    {
        dmCorvanta = test::ConectaDMCorvanta();
        dmReporte = std::make_unique<TDMReporte>();
        poliza::TPolizaContable p(dm->Conexion0(), *dmReporte->DataCuentasParciales);
        p.opciones.tipo = 'I';
        p.opciones.sucursal = "001";
        p.opciones.inicio = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        p.opciones.fin = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59));
        p.opciones.doctosCredito = false;
        p.opciones.costo = 2;
        p.GeneraPoliza();
        QStringList lineas;
        for (p.cuentas.First(); !p.cuentas.Eof(); p.cuentas.Next())
            for (const char* lado : {"a", "c"}) {
                const QString cuenta = p.cuentas.FieldByName(QString("cuenta_") + lado).AsString();
                if (!cuenta.isEmpty())
                    lineas << QString(lado).toUpper() + " " + cuenta + " " +
                                  QString::number(p.cuentas.FieldByName(QString("importe_") + lado).AsFloat(),
                                                  'f', 2);
            }
        dmReporte.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        lineas.sort();
        return lineas;
    }
    // The ticket's lines as the till writes them: the line's total in
    // cents (price by units), its IVA unrounded.
    static QString LineasDelTicket(bool conImpuesto)
    {
        struct Venta {
            const char* articulo;
            double precio;
            QList<double> unidades;
        };
        const Venta ventas[] = {{"P100", 1.00, QList<double>(100, 1)},
                                {"P1004", 1.004, {3, 7, 45}},
                                {"P1250", 12.50, QList<double>(10, 1)},
                                {"P2500", 25.00, QList<double>(3, 1)}};
        QString sql;
        int id = 0;
        for (const Venta& v : ventas)
            for (const double u : v.unidades) {
                const double total = redondeo::Redondea(v.precio * u, redondeo::kCentavos);
                const auto [iva, ieps] = ImpuestosEnCascada(conImpuesto, total, {.iva = 16});
                sql += QStringLiteral("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,"
                                      "codigo_articulo,cod_articulo_base,cod_depto,es_un_componente,cantidad,"
                                      "precio,total_neto,valor_iva,valor_ieps,codigo_iva,costo_promedio) values "
                                      "(1,'001',%1,'%2','%2','D1','N',%3,%4,%5,%6,%7,'A',0.5);\n")
                           .arg(++id)
                           .arg(v.articulo)
                           .arg(-u)
                           .arg(v.precio, 0, 'g', 17)
                           .arg(total, 0, 'g', 17)
                           .arg(iva, 0, 'g', 17)
                           .arg(ieps, 0, 'g', 17);
            }
        return sql;
    }
    // The report's line that starts with `inicio`, blanks folded.
    QString Linea(const QString& inicio) const
    {
        for (const QString& l : report::TextOf(forma->Documento).split('\n'))
            if (l.simplified().startsWith(inicio))
                return l.simplified();
        return {};
    }
};

TEST_F(MismasVentas, EachReportAddsTheTillsLinesAsItsStatementDoes)
{
    if (!dm)
        GTEST_SKIP();
    QString filas =
        "update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = "
        "'1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S';\n"
        "insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');\n"
        "delete from movimientos_tipos;\n"
        "insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values "
        "('V01','VENTA MOSTRADOR','V');\n"
        "delete from impuestos;\n"
        "insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values ('A','IVA 16%',16,'I');\n"
        "insert into categorias_maestro (cod_definicion,cod_categoria,descripcion,comision,cuenta_ingresos) "
        "values ('1','D1','FARMACIA',5,'4101');\n"
        "delete from cuentas_contables;\n"
        "insert into cuentas_contables (cuenta_poliza,descripcion,tipo_cuenta,tipo_poliza,sucursal,"
        "cuenta_transfiere1,ptje_transfiere1,tipo_transferencia) values "
        "('4101','VENTAS','A','I','001','2101',16,'I'),('2101','IVA','A','I','001','',0,'');\n"
        "insert into fun_usuarios (clave_usuario,nombre,porcentaje_comision) values ('C1','CAJERA UNO',10);\n"
        "insert into clientes (numero_cliente,sucursal,nombre) values (7,'001','FERRETERIA DEL CENTRO');\n"
        "insert into provedores_maestro (cod_provedor,nombre) values ('P1','LABORATORIO UNO');\n"
        "insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento,"
        "fecha_hora_corte,cajero_corte,cod_vendedor,num_cliente,sucursal_cliente) values (1,'001','V',"
        "'2024-03-05 10:00:00','V01','2024-03-05 21:00:00','C1','C1',7,'001');\n";
    for (const char* a : {"P100", "P1004", "P1250", "P2500"})
        filas += QStringLiteral("insert into articulos_maestro (cod_articulo,descripcion_larga,cod_cate1,"
                                "cod_provedor,tipo_articulo) values ('%1','ARTICULO %1','D1','P1','N');\n")
                     .arg(a);
    ASSERT_NO_FATAL_FAILURE(Siembra(filas + LineasDelTicket(true)));

    struct Esperado {
        const char* reporte;
        const char* parametros;
        QStringList lineas;
    };
    const QString mes = "dtpFechaIni=2024-03-01\ndtpFechaFin=2024-03-31\ncmbSucursalIni=001\ncmbSucursalFin=001\n";
    for (const bool conImpuesto : {true, false}) {
        SCOPED_TRACE(conImpuesto ? "precios con impuesto" : "precios sin impuesto");
        if (!conImpuesto) {
            QString error;
            for (const QString& s : ("update generales set precios_con_impuesto_incluido = 'N';\n"
                                     "update cuentas_contables set ptje_transfiere1 = 0 where cuenta_poliza = '4101';\n"
                                     "delete from movimientos_detalle;\n" +
                                     LineasDelTicket(false))
                                        .split(";\n", Qt::SkipEmptyParts))
                ASSERT_TRUE(dm->EjecutaSQL(false, false, s, error)) << error.toStdString();
            dm->CargaGenerales();
        }
        const std::vector<Esperado> esperados =
            conImpuesto
                ? std::vector<Esperado>{
                      {"impuestosdesglosado", "", {"Total 355.22 306.22 0.00 49.00"}},
                      {"ventasarticulo", "",
                       {"P100 ARTICULO P100 100 59.52 100.00 100.00 0.00 86.21 28.15",
                        "P1004 ARTICULO P1004 55 32.74 55.22 55.22 0.00 47.60 15.54",
                        "P1250 ARTICULO P1250 10 5.95 125.00 125.00 0.00 107.76 35.19",
                        "P2500 ARTICULO P2500 3 1.79 75.00 75.00 0.00 64.66 21.11",
                        "168 100.00 355.22 355.22 0.00 306.23 100.00"}},
                      {"empleados", "", {"TOTAL GENERAL 30.62 1 168 100.00 355.22 355.22 0.00 306.22 100.00"}},
                      {"comisiones", "", {"Total general 168 306.23 15.31"}},
                      {"ctedet", "", {"TOTAL GENERAL 168 355.22 355.22 0.00 306.05 84.00"}},
                      {"ctedet", "rgpDetallar=Cliente", {"Total general 168 355.22 355.22 0.00 306.22 84.00"}},
                      {"ventasartxcat", "", {"Total general 168 355.22 355.22 0.00 306.23"}},
                      {"costoventas", "", {"TOTAL GENERAL 168 306.23 84.00 222.23 72.57"}},
                      // the shares are those printed, added: 28.15 + 15.54 + 35.19 + 21.11
                      {"ordenventas", "", {"TOTAL GENERAL 168 306.23 99.99 84.00 222.23 72.57"}},
                      {"estadonegocio", "", {"Ventas Brutas 306.22", "Costo de Venta Neto 84.00"}},
                      // "Importe precio" is the units by the mean price: 55 x 1.004
                      // = 55.22, as the gross; cut to 1.00 first it was 55.00
                      {"costosprecios", "",
                       {"P1004 ARTICULO P1004 55 0.50 1.00 0.00 D1 0 16 27.50 55.22 55.22 47.60",
                        "TOTAL GENERAL 168 84.00 355.22 355.22 306.23"}},
                  }
                : std::vector<Esperado>{
                      {"impuestosdesglosado", "", {"Total 355.22 355.22 0.00 56.84"}},
                      {"ventasarticulo", "",
                       {"P1004 ARTICULO P1004 55 32.74 64.06 64.06 0.00 55.22 15.55",
                        "168 100.00 412.06 412.06 0.00 355.22 100.00"}},
                      {"empleados", "", {"TOTAL GENERAL 35.52 1 168 100.00 412.06 412.06 0.00 355.22 100.00"}},
                      {"comisiones", "", {"Total general 168 355.22 17.76"}},
                      {"ctedet", "", {"TOTAL GENERAL 168 412.06 412.06 0.00 355.22 84.00"}},
                      {"ctedet", "rgpDetallar=Cliente", {"Total general 168 412.06 412.06 0.00 355.22 84.00"}},
                      {"ventasartxcat", "", {"Total general 168 412.06 412.06 0.00 355.22"}},
                      {"ordenventas", "", {"TOTAL GENERAL 168 355.22 100.00 84.00 271.22 76.35"}},
                      {"estadonegocio", "", {"Ventas Brutas 355.22"}},
                      // 55 x 1.004 x 1.16 = 64.06 (55 x 1.16 = 63.80 from the cut price)
                      {"costosprecios", "",
                       {"P1004 ARTICULO P1004 55 0.50 1.16 0.00 D1 0 16 27.50 64.06 64.06 55.22",
                        "TOTAL GENERAL 168 84.00 412.06 412.06 355.22"}},
                  };
        for (const Esperado& e : esperados) {
            SCOPED_TRACE(std::string(e.reporte) + " " + e.parametros);
            ASSERT_NO_FATAL_FAILURE(Abre(e.reporte, mes + e.parametros));
            for (const QString& l : e.lineas)
                EXPECT_EQ(Linea(l.section(' ', 0, 1)), l) << report::TextOf(forma->Documento).toStdString();
            forma.reset();
            test::DescartaDMVenta(venta);
            dmReporte.reset();
            test::DescartaDMCorvanta(dmCorvanta);
        }
        const QStringList poliza =
            conImpuesto ? QStringList{"A 2101 49.00", "A 4101 306.22"} : QStringList{"A 4101 355.22"};
        EXPECT_EQ(LineasDeLaPoliza(), poliza);
        // the printed entry's sales of the day: the lines as they were booked
        const poliza::TEstadisticos e = poliza::ObtieneEstadisticos(
            dm->Conexion0(), "001", QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
            QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)), false);
        EXPECT_NEAR(e.ventasDia, 355.22, 1e-9);
    }
}

// The mean cost of "Artículos con costos" stays whole, as its mean price
// does: lines at 0.4448 and 0.4450 (100 and 900 units) mean 0.4449 whatever
// their units, so 1,000 units cost 444.90; the last entry's cost, 1.2345
// and 1.2347, means 1.2346: 1,234.60.
TEST_F(MismasVentas, CostosPreciosKeepsTheMeanCostWhole)
{
    if (!dm)
        GTEST_SKIP();
    QString filas =
        "update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = "
        "'1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S', costos_con_impuesto_incluido = 'N';\n"
        "insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');\n"
        "delete from movimientos_tipos;\n"
        "insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values "
        "('V01','VENTA MOSTRADOR','V');\n"
        "insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo) values "
        "('C4449','ARTICULO C4449','N');\n"
        "insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento,"
        "fecha_hora_corte) values (1,'001','V','2024-03-05 10:00:00','V01','2024-03-05 21:00:00');\n";
    const struct {
        int unidades;
        double promedio, ultimo;
    } lineas[] = {{100, 0.4448, 1.2345}, {900, 0.4450, 1.2347}};
    int id = 0;
    for (const auto& l : lineas)
        filas += QStringLiteral("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,"
                                "codigo_articulo,cod_articulo_base,cod_depto,es_un_componente,cantidad,precio,"
                                "total_neto,costo_promedio,costo_ultima_entrada) values "
                                "(1,'001',%1,'C4449','C4449','D1','N',%2,2,%3,%4,%5);\n")
                     .arg(++id)
                     .arg(-l.unidades)
                     .arg(2 * l.unidades)
                     .arg(l.promedio, 0, 'g', 17)
                     .arg(l.ultimo, 0, 'g', 17);
    ASSERT_NO_FATAL_FAILURE(Siembra(filas));
    const QString mes = "dtpFechaIni=2024-03-01\ndtpFechaFin=2024-03-31\ncmbSucursalIni=001\ncmbSucursalFin=001\n";
    for (const auto& [parametros, costo, importe] :
         {std::tuple{"", "0.44", "444.90"}, std::tuple{"rdgCosto=Ultimo", "1.23", "1,234.60"}}) {
        SCOPED_TRACE(parametros);
        ASSERT_NO_FATAL_FAILURE(Abre("costosprecios", mes + parametros));
        EXPECT_EQ(Linea("C4449"), QString("C4449 ARTICULO C4449 1,000 %1 2.00 0.00 D1 0 0 %2 2,000.00 2,000.00 "
                                          "2,000.00")
                                      .arg(costo, importe))
            << report::TextOf(forma->Documento).toStdString();
        EXPECT_EQ(Linea("TOTAL GENERAL"), QString("TOTAL GENERAL 1,000 %1 2,000.00 2,000.00 2,000.00").arg(importe));
        forma.reset();
        test::DescartaDMVenta(venta);
        dmReporte.reset();
        test::DescartaDMCorvanta(dmCorvanta);
    }
}

// An article key of 34 characters (a 20-character code and two attributes of
// 6, the longest there is) prints in 6 points in Movimientos y pagos, whole,
// and in Ventas ▸ Artículos; a short one in 8; nothing prints over anything.
TEST_F(MismasVentas, LongArticleKeysPrintInSixPoints)
{
    if (!dm)
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(Siembra(
        "update generales set sucursal_matriz = '001', numero_sucursal = '001', separador_articulos = '-', "
        "hora_inicio_nuevo_dia = '1900-01-01 00:00:00';\n"
        "insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');\n"
        "delete from movimientos_tipos;\n"
        "insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA','V');\n"
        "insert into articulos_maestro (cod_articulo,descripcion_larga) values ('ABCDEFGHIJKLMNOPQRST',"
        "'CAMISA DE VESTIR MANGA LARGA ALGODON EGIPCIO CUELLO ITALIANO');\n"
        "insert into articulos_maestro (cod_articulo,descripcion_larga) values ('CORTO','CORTO');\n"
        "insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte,"
        "num_documento,cajero_corte,total_movimiento) values (1,'001','010','2024-03-05 10:00:00',"
        "'2024-03-05 21:00:00',7,'C1',150);\n"
        "insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,"
        "cod_atributo1,cod_atributo2,es_un_componente,cantidad,total_neto) values (1,'001',1,'ABCDEFGHIJKLMNOPQRST',"
        "'ABCDEFGHIJKLMNOPQRST','MARINO','GRANDE','N',-1,100);\n"
        "insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,"
        "es_un_componente,cantidad,total_neto) values (1,'001',2,'CORTO','CORTO','N',-1,50);\n"
        "insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,"
        "fecha_hora_movim,id_pago,sigla_pago,importe_pago_pesos,cod_movimiento) values ('001',"
        "'2024-03-05 21:00:00','C1',1,1,'2024-03-05 10:00:00',1,'EFE',150,'010');\n"));
    for (const auto& [id, parametros] :
         {std::pair{"movimientospagos", "dtpFechaIni=2024-03-05\ndtpFechaFin=2024-03-05"},
          std::pair{"ventasarticulo", "dtpFechaIni=2024-03-01\ndtpFechaFin=2024-03-31\ncmbSucursalIni=001\n"
                                      "cmbSucursalFin=001\ncbxDesglosarAtributos=1"}}) {
        SCOPED_TRACE(id);
        ASSERT_NO_FATAL_FAILURE(Abre(id, parametros));
        int vistas = 0;
        for (const report::Page& p : forma->Documento.pages)
            for (const report::PrintedBand& b : p.bands)
                for (const report::Element& e : b.elements) {
                    if (b.kind != report::BandKind::Detail)
                        continue;
                    if (e.text.startsWith("ABCDEFGHIJ") || e.whole.startsWith("ABCDEFGHIJ")) {
                        ++vistas;
                        EXPECT_TRUE((e.whole.isEmpty() ? e.text : e.whole).endsWith("MARINO" + e.text.mid(20, 1) + "GRANDE"))
                            << e.text.toStdString();
                        EXPECT_EQ(e.font.pointSize, 6);
                        // the payments' column holds the whole key, never cut
                        if (QLatin1String(id) == QLatin1String("movimientospagos")) {
                            const QString separador = e.text.mid(20, 1);
                            EXPECT_EQ(e.text, "ABCDEFGHIJKLMNOPQRST" + separador + "MARINO" + separador + "GRANDE")
                                << e.whole.toStdString();
                            EXPECT_TRUE(e.whole.isEmpty()) << e.whole.toStdString();
                        }
                    } else if (e.text == "CORTO" && e.rect.left() - forma->Documento.page.leftMargin < 10) {
                        EXPECT_EQ(e.font.pointSize, 8);
                    }
                }
        EXPECT_EQ(vistas, 1) << report::TextOf(forma->Documento).toStdString();
        const QStringList encimados = test::TextosEncimados(forma->Documento);
        EXPECT_TRUE(encimados.isEmpty()) << encimados.join('\n').toStdString();
        forma.reset();
        test::DescartaDMVenta(venta);
        dmReporte.reset();
        test::DescartaDMCorvanta(dmCorvanta);
    }
}

// Ventas ▸ Artículos puts each column at its own place and width, the
// narrower set with the wallet column under profile 002: every title, every
// figure of a line and of the totals within its column, the lines under the
// totals with their captions and values where they belong; and the longest
// values (a whole key, 60 characters of description, amounts of millions, a
// share of 100.00) print over nothing.
TEST_F(MismasVentas, SalesByArticleColumnsStandInTheirPlaces)
{
    if (!dm)
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(Siembra(
        "update generales set sucursal_matriz = '001', numero_sucursal = '001', separador_articulos = '-', "
        "hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S';\n"
        "insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');\n"
        "delete from movimientos_tipos;\n"
        "insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA','V');\n"
        "insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo) values "
        "('ABCDEFGHIJKLMNOPQRST','CAMISA DE VESTIR MANGA LARGA ALGODON EGIPCIO CUELLO ITALIANO','N');\n"
        "insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo) values ('RECARGA','RECARGA','C');\n"
        "insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) "
        "values (1,'001','010','2024-03-05 10:00:00','2024-03-05 21:00:00');\n"
        "insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,"
        "cod_atributo1,cod_atributo2,es_un_componente,cantidad,total_neto,valor_iva,valor_descuentos,"
        "importe_descuento_monedero) values (1,'001',1,'ABCDEFGHIJKLMNOPQRST','ABCDEFGHIJKLMNOPQRST','MARINO',"
        "'GRANDE','N',-99999,9999999.99,1379310.34,900000,99999.99);\n"
        "insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,"
        "es_un_componente,cantidad,total_neto) values (1,'001',2,'RECARGA','RECARGA','N',-1,100);\n"
        "insert into apartados_maestro (num_apartado,estatus) values (1,'P');\n"
        "insert into apartados_articulos (num_apartado,id_apartado,cod_articulo,cantidad) values "
        "(1,1,'RECARGA',1);\n"
        "insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,fecha_hora_movim,"
        "fecha_hora_corte) values (1,1,999999.99,'001','2024-03-05 12:00:00','2024-03-05 21:00:00');\n"));
    using Lugar = std::pair<int, int>;   // left and width from the margin
    const struct {
        const char* perfil;
        std::set<Lugar> columnas;
        Lugar leyenda, valor;
    } casos[] = {
        {"027",
         {{3, 147}, {151, 380}, {532, 23}, {556, 60}, {617, 30}, {648, 80}, {729, 80}, {810, 60}, {871, 75},
          {947, 30}},
         {533, 196},
         {730, 80}},
        {"002",
         {{3, 92}, {96, 375}, {472, 23}, {496, 60}, {557, 30}, {588, 80}, {669, 80}, {750, 60}, {811, 75},
          {887, 30}, {918, 60}},
         {472, 196},
         {669, 80}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.perfil);
        gCodigoPerfilCliente = caso.perfil;
        ASSERT_NO_FATAL_FAILURE(Abre("ventasarticulo",
                                     "dtpFechaIni=2024-03-01\ndtpFechaFin=2024-03-31\ncmbSucursalIni=001\n"
                                     "cmbSucursalFin=001\nchbDesglosaSucursales=1\ncbxDesglosarAtributos=1\n"
                                     "chbRecargasMonedero=1"));
        const report::Document& doc = forma->Documento;
        const auto lugar = [&doc](const report::Element& e) {
            return Lugar(qRound(e.rect.left() - doc.page.leftMargin), qRound(e.rect.width()));
        };
        std::set<Lugar> titulos;
        QStringList leyendas;
        for (const report::Page& p : doc.pages)
            for (const report::PrintedBand& b : p.bands)
                for (const report::Element& e : b.elements) {
                    if (e.kind != report::ElementKind::Text || e.text.trimmed().isEmpty())
                        continue;
                    const bool primeraLinea = e.rect.top() - b.rect.top() < 8;
                    if (b.kind == report::BandKind::ColumnHeader) {
                        titulos.insert(lugar(e));
                    } else if (b.kind == report::BandKind::Detail ||
                               (b.kind == report::BandKind::Summary && primeraLinea)) {
                        EXPECT_TRUE(caso.columnas.contains(lugar(e))) << e.text.toStdString();
                    } else if (b.kind == report::BandKind::Summary &&
                               (e.text.startsWith("Recargas") || e.text.startsWith("Total ") ||
                                e.text.startsWith("Anticipo"))) {
                        leyendas << e.text;
                        EXPECT_EQ(lugar(e), caso.leyenda) << e.text.toStdString();
                    } else if (b.kind == report::BandKind::Summary &&
                               e.text.contains(QRegularExpression("^-?[\\d,]+\\.\\d\\d$"))) {
                        EXPECT_EQ(lugar(e), caso.valor) << e.text.toStdString();
                    }
                }
        EXPECT_EQ(titulos, caso.columnas);
        // the recharges' lines under profile 002 only, the layaway's always
        EXPECT_EQ(leyendas.size(), QLatin1String(caso.perfil) == QLatin1String("002") ? 4 : 2)
            << leyendas.join(" | ").toStdString();
        const QStringList encimados = test::TextosEncimados(doc);
        EXPECT_TRUE(encimados.isEmpty()) << encimados.join('\n').toStdString();
        forma.reset();
        test::DescartaDMVenta(venta);
        dmReporte.reset();
        test::DescartaDMCorvanta(dmCorvanta);
    }
}

TEST(RegistroCasos, EveryCaseFolderIsARegisteredReport)
{
    const std::vector<QString> ids = Registrados();
    for (const test::CasoDorado& caso : test::ListaCasosDorados("reports"))
        EXPECT_NE(std::find(ids.begin(), ids.end(), IdDeCaso(caso.Nombre())), ids.end())
            << "caso sin reporte registrado: " << caso.Nombre().toStdString();
}

// A report whose days without rows come from its own rows reads, in both
// databases' statements, every row of the period under the list's FROM and
// conditions (no statement of its own, neither grouped nor cut) with both
// of the list's columns among its fields.
TEST(RegistroCasos, DaysFromTheRowsAreTakenOnlyWhereTheRowsHoldThem)
{
    // a select's fields: each column's alias, or its name without the table
    const auto campos = [](QString select) {
        select.remove(QRegularExpression("^\\s*select\\s+", QRegularExpression::CaseInsensitiveOption));
        QStringList r;
        for (const QString& columna : select.split(','))
            r << columna.trimmed().section(QRegularExpression("\\s+"), -1).section('.', -1).toLower();
        return r;
    };
    static const QRegularExpression corta(R"(\b(group\s+by|having|top|limit|union|distinct)\b)",
                                          QRegularExpression::CaseInsensitiveOption);
    int vistos = 0;
    for (const reportes::TEntradaReporte& e : reportes::Registro()) {
        if (!e.tabla || !e.tabla().faltantes.deLasFilas)
            continue;
        ++vistos;
        const reportes::TTablaReporte& t = e.tabla();
        SCOPED_TRACE(e.id.toStdString());
        EXPECT_FALSE(t.armaSentencia);
        EXPECT_TRUE(t.faltantes.desde.isEmpty());
        EXPECT_TRUE(t.faltantes.condiciones.isEmpty());
        for (const QString& texto : {t.sentencia.select.sqlServer, t.sentencia.select.mySql, t.sentencia.cola})
            EXPECT_FALSE(corta.match(texto).hasMatch()) << texto.toStdString();
        for (const QString& select : {t.sentencia.select.sqlServer, t.sentencia.select.mySql})
            for (const QString& columna : {t.faltantes.columna, t.faltantes.sucursal})
                EXPECT_TRUE(campos(select).contains(reportes::CampoDeColumna(columna).toLower()))
                    << columna.toStdString() << " en " << select.toStdString();
    }
    EXPECT_GT(vistos, 0);
}

// A menu entry that opens nothing would leave its user without a word.
TEST(RegistroCasos, EveryEntryOpensAReportAWindowOrAUnit)
{
    for (const reportes::TEntradaReporte& e : reportes::Registro())
        EXPECT_EQ((e.tabla ? 1 : 0) + (e.ventana ? 1 : 0) + (e.abre ? 1 : 0), 1)
            << e.accion.toStdString();
}

} // namespace
