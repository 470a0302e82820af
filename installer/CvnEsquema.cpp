#include "installer/CvnEsquema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "core/util/CvnTiposBaseDatos.h"
#include "platform/files/Encoding.h"

namespace {

const QString kCollate = QStringLiteral("COLLATE SQL_Latin1_General_CP1_CI_AS");

bool EsIdentificador(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

enum class Clase { Texto, Numero, Fecha, Binario };

struct TipoBase {
    QString nombre;   // varchar, int ...
    QString args;     // "10" or "18,4" (without parentheses)
};

// Splits "numeric( 18, 4 )" into its name and arguments; false when unknown.
bool AnalizaTipo(const QString& tipo, TipoBase& t, QString& error)
{
    static const QRegularExpression re(
        QStringLiteral("^([a-z]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"));
    const auto m = re.match(tipo.toLower());   // mayúsculas: tipo de dato
    if (!m.hasMatch()) {
        error = QStringLiteral("tipo desconocido: ") + tipo;
        return false;
    }
    t.nombre = m.captured(1);
    t.args = m.captured(2);
    if (!m.captured(3).isEmpty())
        t.args += QLatin1Char(',') + m.captured(3);
    static const QSet<QString> conLongitud{QStringLiteral("varchar"), QStringLiteral("char")};
    static const QSet<QString> conPrecision{QStringLiteral("numeric"), QStringLiteral("decimal")};
    static const QSet<QString> simples{QStringLiteral("int"),      QStringLiteral("smallint"),
                                       QStringLiteral("tinyint"),  QStringLiteral("bigint"),
                                       QStringLiteral("float"),    QStringLiteral("real"),
                                       QStringLiteral("money"),    QStringLiteral("datetime"),
                                       QStringLiteral("text"),     QStringLiteral("image"),
                                       QStringLiteral("bit")};
    // datetime(3): milliseconds on MySQL too (SQL Server's datetime keeps them)
    const bool fraccion = t.nombre == QLatin1String("datetime") && t.args == QLatin1String("3");
    const bool ok = fraccion ||
                    (conLongitud.contains(t.nombre) && !t.args.isEmpty() && !t.args.contains(',')) ||
                    (conPrecision.contains(t.nombre) && !t.args.isEmpty()) ||
                    (simples.contains(t.nombre) && t.args.isEmpty());
    if (!ok) {
        error = QStringLiteral("tipo desconocido: ") + tipo;
        return false;
    }
    return true;
}

Clase ClaseDe(const TipoBase& t)
{
    if (t.nombre == QLatin1String("varchar") || t.nombre == QLatin1String("char") ||
        t.nombre == QLatin1String("text"))
        return Clase::Texto;
    if (t.nombre == QLatin1String("datetime"))
        return Clase::Fecha;
    if (t.nombre == QLatin1String("image"))
        return Clase::Binario;
    return Clase::Numero;
}

// "(a, b)" -> [a, b]
bool LeeListaColumnas(const QString& texto, QStringList& columnas)
{
    const QString t = texto.trimmed();
    if (!t.startsWith(QLatin1Char('(')) || !t.endsWith(QLatin1Char(')')))
        return false;
    columnas.clear();
    for (const QString& c : t.mid(1, t.size() - 2).split(QLatin1Char(','))) {
        const QString n = c.trimmed();
        if (!EsIdentificador(n))
            return false;
        columnas << n;
    }
    return !columnas.isEmpty();
}

// Reads "<name> <type> [default <literal>] [identity]".
bool LeeColumna(const QString& linea, TColumnaEsquema& col, QString& error)
{
    QString resto = linea.trimmed();
    const qsizetype sp = resto.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (sp < 0) {
        error = QStringLiteral("columna sin tipo: ") + resto;
        return false;
    }
    col.Nombre = resto.left(sp);
    resto = resto.mid(sp).trimmed();
    if (!EsIdentificador(col.Nombre)) {
        error = QStringLiteral("nombre de columna incorrecto: ") + col.Nombre;
        return false;
    }
    // the type runs to the first blank outside parentheses
    int nivel = 0;
    qsizetype fin = 0;
    for (; fin < resto.size(); ++fin) {
        const QChar c = resto.at(fin);
        if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            --nivel;
        else if (c.isSpace() && nivel == 0) {
            // "numeric (18,4)": a blank before the parenthesis still belongs to the type
            qsizetype j = fin;
            while (j < resto.size() && resto.at(j).isSpace())
                ++j;
            if (j < resto.size() && resto.at(j) == QLatin1Char('('))
                continue;
            break;
        }
    }
    col.Tipo = resto.left(fin).simplified();
    resto = resto.mid(fin).trimmed();
    TipoBase tb;
    if (!AnalizaTipo(col.Tipo, tb, error))
        return false;
    col.Defecto.clear();
    col.Identidad = false;
    while (!resto.isEmpty()) {
        if (resto.startsWith(QLatin1String("default "), Qt::CaseInsensitive)) {
            resto = resto.mid(8).trimmed();
            if (resto.startsWith(QLatin1Char('\''))) {
                qsizetype i = 1;
                for (;; ++i) {
                    if (i >= resto.size()) {
                        error = QStringLiteral("texto sin cerrar en el valor por omisión de ") + col.Nombre;
                        return false;
                    }
                    if (resto.at(i) == QLatin1Char('\'')) {
                        if (i + 1 < resto.size() && resto.at(i + 1) == QLatin1Char('\'')) {
                            ++i;
                            continue;
                        }
                        break;
                    }
                }
                col.Defecto = resto.left(i + 1);
                resto = resto.mid(i + 1).trimmed();
            } else {
                static const QRegularExpression num(QStringLiteral("^(-?\\d+(?:\\.\\d+)?)(\\s|$)"));
                const auto m = num.match(resto);
                if (!m.hasMatch()) {
                    error = QStringLiteral("valor por omisión incorrecto en ") + col.Nombre + ": " + resto;
                    return false;
                }
                col.Defecto = m.captured(1);
                resto = resto.mid(col.Defecto.size()).trimmed();
            }
        } else if (resto.compare(QLatin1String("identity"), Qt::CaseInsensitive) == 0 ||
                   resto.startsWith(QLatin1String("identity "), Qt::CaseInsensitive)) {
            col.Identidad = true;
            resto = resto.mid(8).trimmed();
        } else {
            error = QStringLiteral("texto de más en la columna ") + col.Nombre + ": " + resto;
            return false;
        }
    }
    if (col.Identidad) {
        if (tb.nombre != QLatin1String("int") && tb.nombre != QLatin1String("bigint") &&
            tb.nombre != QLatin1String("smallint")) {
            error = QStringLiteral("identity sólo en columnas enteras: ") + col.Nombre;
            return false;
        }
        if (!col.Defecto.isEmpty()) {
            error = QStringLiteral("una columna identity no lleva valor por omisión: ") + col.Nombre;
            return false;
        }
    }
    const Clase clase = ClaseDe(tb);
    if (!col.Defecto.isEmpty() && clase != Clase::Numero && !col.Defecto.startsWith(QLatin1Char('\''))) {
        error = QStringLiteral("el valor por omisión de ") + col.Nombre + " debe ir entre comillas";
        return false;
    }
    if (clase == Clase::Fecha && !col.Defecto.isEmpty()) {
        static const QRegularExpression fecha(
            QStringLiteral("^'\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?'$"));
        if (!fecha.match(col.Defecto).hasMatch()) {
            error = QStringLiteral("fecha por omisión incorrecta en ") + col.Nombre +
                    " (se escribe 'aaaa-mm-dd hh:mm:ss'): " + col.Defecto;
            return false;
        }
    }
    return true;
}

// The default literal of a column for each dialect.
QString DefectoMySQL(const TColumnaEsquema& c, const TipoBase& t)
{
    if (!c.Defecto.isEmpty())
        return c.Defecto;
    switch (ClaseDe(t)) {
    case Clase::Texto:
    case Clase::Binario:
        return QStringLiteral("''");
    case Clase::Fecha:
        return QStringLiteral("'1900-01-01 00:00:00'");
    case Clase::Numero:
        break;
    }
    return QStringLiteral("0");
}

QString DefectoSQLServer(const TColumnaEsquema& c, const TipoBase& t)
{
    const Clase clase = ClaseDe(t);
    if (clase == Clase::Binario && c.Defecto.isEmpty())
        return QStringLiteral("0x");
    if (clase == Clase::Fecha) {
        // dd/mm/yyyy reads the same under dmy and mdy only for the first day of
        // January; any other date goes in the unambiguous yyyymmdd form.
        QString f = c.Defecto.isEmpty() ? QStringLiteral("1900-01-01 00:00:00") : c.Defecto.mid(1, c.Defecto.size() - 2);
        if (f.size() == 10)
            f += QStringLiteral(" 00:00:00");
        else if (f.size() == 16)
            f += QStringLiteral(":00");
        const QString fecha = f.left(10);
        const QString hora = f.mid(11);
        if (fecha == QLatin1String("1900-01-01"))
            return QStringLiteral("'01/01/1900 ") + hora + QLatin1Char('\'');
        return QLatin1Char('\'') + QString(fecha).remove(QLatin1Char('-')) + QLatin1Char(' ') + hora +
               QLatin1Char('\'');
    }
    return DefectoMySQL(c, t);
}

QString TipoMySQL(const TColumnaEsquema& c, const TipoBase& t)
{
    const QString& n = t.nombre;
    if (n == QLatin1String("tinyint"))
        return QStringLiteral("tinyint unsigned");
    if (n == QLatin1String("float"))
        return QStringLiteral("double");
    if (n == QLatin1String("real"))
        return QStringLiteral("float");
    if (n == QLatin1String("money"))
        return QStringLiteral("decimal(19,4)");
    if (n == QLatin1String("text"))
        return QStringLiteral("longtext");
    if (n == QLatin1String("image"))
        return QStringLiteral("longblob");
    if (n == QLatin1String("bit"))
        return QStringLiteral("tinyint(1)");
    if (n == QLatin1String("numeric") || n == QLatin1String("decimal"))
        return QStringLiteral("decimal(") + t.args + QLatin1Char(')');
    Q_UNUSED(c);
    return t.args.isEmpty() ? n : n + QLatin1Char('(') + t.args + QLatin1Char(')');
}

QString TipoSQLServer(const TipoBase& t)
{
    if (ClaseDe(t) == Clase::Fecha)
        return t.nombre;
    QString tipo = t.args.isEmpty() ? t.nombre : t.nombre + QLatin1Char('(') + t.args + QLatin1Char(')');
    if (ClaseDe(t) == Clase::Texto)
        tipo += QLatin1Char(' ') + kCollate;
    return tipo;
}

QString Lista(const QStringList& columnas, QChar abre, QChar cierra)
{
    QStringList out;
    for (const QString& c : columnas)
        out << abre + c + cierra;
    return out.join(QStringLiteral(", "));
}

// Where the script reader would cut or spoil a statement: a ';' (MySQL), or
// a comment start outside quotes, which would swallow the rest once the
// lines are joined into one text.
QString ProblemaEnTexto(const QString& texto, bool mysql)
{
    QChar comilla;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            comilla = c;
        else if (c == QLatin1Char('['))
            comilla = QLatin1Char(']');
        else if (mysql && c == QLatin1Char(';'))
            return QStringLiteral("un ';' dentro de la instrucción");
        else if (texto.mid(i, 2) == QLatin1String("--") || texto.mid(i, 2) == QLatin1String("/*") ||
                 (mysql && c == QLatin1Char('#')))
            return QStringLiteral("un comentario dentro de la instrucción");
    }
    if (mysql && texto.contains(QLatin1Char(';')))
        return QStringLiteral("un ';' dentro de la instrucción");
    return {};
}

bool AgregaInstruccion(QStringList& salida, const QStringList& lineas, bool mysql,
                       const QString& objeto, QString& error)
{
    // the reader joins the lines into one text
    const QString p = ProblemaEnTexto(lineas.join(QLatin1Char(' ')), mysql);
    if (!p.isEmpty()) {
        error = objeto + QStringLiteral(": ") + p;
        return false;
    }
    for (const QString& l : lineas) {
        if (l.startsWith(QLatin1String("--")) ||
            (!mysql && l.trimmed().toUpper() == QLatin1String("GO"))) {
            error = objeto + QStringLiteral(": una línea que el lector tomaría como separador: ") + l;
            return false;
        }
    }
    QStringList ls = lineas;
    if (mysql) {
        ls.last() += QLatin1Char(';');
        salida << ls;
    } else {
        salida << ls << QStringLiteral("GO");
    }
    return true;
}

const QStringList& Encabezado(bool mysql)
{
    static const QStringList my{
        QStringLiteral("-- Corvanta: tablas, indices y vistas de la base de datos (MySQL / MariaDB)."),
        QStringLiteral("-- Generado por tools/GeneraEsquema a partir de installer/schema/*.tbl; no se edita a mano."),
        QStringLiteral("-- Cada instruccion termina en la linea que lleva su ';'.")};
    static const QStringList ss{
        QStringLiteral("-- Corvanta: tablas, indices y vistas de la base de datos (SQL Server)."),
        QStringLiteral("-- Generado por tools/GeneraEsquema a partir de installer/schema/*.tbl; no se edita a mano."),
        QStringLiteral("-- Cada lote termina en una linea GO.")};
    return mysql ? my : ss;
}

bool Script(const TEsquema& esquema, bool mysql, QString& script, QString& error)
{
    QStringList out = Encabezado(mysql);
    out << QString();
    for (const TTablaEsquema& t : esquema.Tablas) {
        const QString objeto = QStringLiteral("tabla ") + t.Nombre;
        QStringList lineas;
        QStringList partes;
        bool identidadConIndice = true;
        QString identidad;
        for (const TColumnaEsquema& c : t.Columnas) {
            TipoBase tb;
            QString e;
            AnalizaTipo(c.Tipo, tb, e);
            if (mysql) {
                QString l = QStringLiteral("  `") + c.Nombre + QStringLiteral("` ") + TipoMySQL(c, tb) +
                            QStringLiteral(" NOT NULL");
                if (c.Identidad)
                    l += QStringLiteral(" AUTO_INCREMENT");
                else
                    l += QStringLiteral(" DEFAULT ") + DefectoMySQL(c, tb);
                partes << l;
            } else {
                QString l = QStringLiteral("  [") + c.Nombre + QStringLiteral("] ") + TipoSQLServer(tb);
                if (c.Identidad)
                    l += QStringLiteral(" IDENTITY(1,1) NOT NULL");
                else
                    l += QStringLiteral(" NOT NULL CONSTRAINT [DF_") + t.Nombre + QLatin1Char('_') + c.Nombre +
                         QStringLiteral("] DEFAULT (") + DefectoSQLServer(c, tb) + QLatin1Char(')');
                partes << l;
            }
            if (c.Identidad)
                identidad = c.Nombre;
        }
        if (!identidad.isEmpty()) {
            // MySQL wants an AUTO_INCREMENT column to lead some index.
            identidadConIndice = !t.Llave.isEmpty() && t.Llave.first() == identidad;
            for (const TIndiceEsquema& i : t.Indices)
                identidadConIndice = identidadConIndice || i.Columnas.first() == identidad;
        }
        if (mysql) {
            if (!t.Llave.isEmpty())
                partes << QStringLiteral("  PRIMARY KEY (") + Lista(t.Llave, '`', '`') + QLatin1Char(')');
            if (!identidadConIndice)
                partes << QStringLiteral("  UNIQUE KEY `UK_") + t.Nombre + QLatin1Char('_') + identidad +
                              QStringLiteral("` (`") + identidad + QStringLiteral("`)");
            for (const TIndiceEsquema& i : t.Indices)
                partes << (i.Unico ? QStringLiteral("  UNIQUE KEY `") : QStringLiteral("  KEY `")) + i.Nombre +
                              QStringLiteral("` (") + Lista(i.Columnas, '`', '`') + QLatin1Char(')');
        } else if (!t.Llave.isEmpty()) {
            partes << QStringLiteral("  CONSTRAINT [PK_") + t.Nombre + QStringLiteral("] PRIMARY KEY CLUSTERED (") +
                          Lista(t.Llave, '[', ']') + QLatin1Char(')');
        }
        lineas << (mysql ? QStringLiteral("CREATE TABLE `") + t.Nombre + QStringLiteral("` (")
                         : QStringLiteral("CREATE TABLE [") + t.Nombre + QStringLiteral("] ("));
        for (int i = 0; i < partes.size(); ++i)
            lineas << partes.at(i) + (i + 1 < partes.size() ? QStringLiteral(",") : QString());
        lineas << (mysql ? QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci")
                         : QStringLiteral(")"));
        if (!AgregaInstruccion(out, lineas, mysql, objeto, error))
            return false;
        if (!mysql) {
            for (const TIndiceEsquema& i : t.Indices) {
                const QStringList l{(i.Unico ? QStringLiteral("CREATE UNIQUE INDEX [") : QStringLiteral("CREATE INDEX [")) +
                                    i.Nombre + QStringLiteral("] ON [") + t.Nombre + QStringLiteral("] (") +
                                    Lista(i.Columnas, '[', ']') + QLatin1Char(')')};
                if (!AgregaInstruccion(out, l, mysql, objeto, error))
                    return false;
            }
        }
        out << QString();
    }
    for (const TVistaEsquema& v : esquema.Vistas) {
        const QStringList& cuerpo = (!mysql && !v.SqlServer.isEmpty()) ? v.SqlServer : v.Sql;
        QStringList lineas{(mysql ? QStringLiteral("CREATE VIEW `") + v.Nombre + QLatin1Char('`')
                                  : QStringLiteral("CREATE VIEW [") + v.Nombre + QLatin1Char(']')) +
                           QStringLiteral(" AS")};
        for (const QString& l : cuerpo)
            lineas << QStringLiteral("  ") + l;
        if (!AgregaInstruccion(out, lineas, mysql, QStringLiteral("vista ") + v.Nombre, error))
            return false;
        out << QString();
    }
    script = out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return true;
}

} // namespace

bool LeeEsquema(const QString& texto, const QString& archivo, TEsquema& esquema, QString& error)
{
    QSet<QString> nombres;
    for (const TTablaEsquema& t : esquema.Tablas)
        nombres << t.Nombre.toLower();   // mayúsculas: nombre de tabla
    for (const TVistaEsquema& v : esquema.Vistas)
        nombres << v.Nombre.toLower();   // mayúsculas: nombre de vista

    TTablaEsquema* tabla = nullptr;
    TVistaEsquema* vista = nullptr;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    auto falla = [&](int n, const QString& motivo) {
        error = archivo + QLatin1Char(':') + QString::number(n) + QStringLiteral(": ") + motivo;
        return false;
    };
    // Closes the open block, checking what can only be checked whole.
    auto cierra = [&](int n) {
        if (tabla) {
            if (tabla->Columnas.isEmpty())
                return falla(n, QStringLiteral("la tabla ") + tabla->Nombre + " no tiene columnas");
            int identidades = 0;
            for (const TColumnaEsquema& c : tabla->Columnas)
                identidades += c.Identidad ? 1 : 0;
            if (identidades > 1)
                return falla(n, QStringLiteral("la tabla ") + tabla->Nombre + " tiene más de una columna identity");
        }
        if (vista && vista->Sql.isEmpty())
            return falla(n, QStringLiteral("la vista ") + vista->Nombre + " no tiene líneas sql");
        tabla = nullptr;
        vista = nullptr;
        return true;
    };
    auto tieneColumna = [&](const QString& c) {
        for (const TColumnaEsquema& col : tabla->Columnas)
            if (col.Nombre.compare(c, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de columna
                return true;
        return false;
    };

    for (int i = 0; i < lineas.size(); ++i) {
        const int n = i + 1;
        QString linea = lineas.at(i);
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        const QString t = linea.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char('@')))
            continue;
        const QString palabra = t.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        const QString resto = t.mid(palabra.size()).trimmed();
        if (palabra == QLatin1String("table") || palabra == QLatin1String("view")) {
            if (!cierra(n))
                return false;
            if (!EsIdentificador(resto))
                return falla(n, QStringLiteral("nombre incorrecto: ") + resto);
            if (nombres.contains(resto.toLower()))   // mayúsculas: nombre de tabla
                return falla(n, resto + QStringLiteral(" ya estaba definida"));
            nombres << resto.toLower();   // mayúsculas: nombre de tabla
            if (palabra == QLatin1String("table")) {
                esquema.Tablas.append(TTablaEsquema{resto, {}, {}, {}});
                tabla = &esquema.Tablas.last();
            } else {
                esquema.Vistas.append(TVistaEsquema{resto, {}, {}});
                vista = &esquema.Vistas.last();
            }
            continue;
        }
        if (vista) {
            if (palabra == QLatin1String("sql"))
                vista->Sql << resto;
            else if (palabra == QLatin1String("mssql"))
                vista->SqlServer << resto;
            else
                return falla(n, QStringLiteral("se esperaba sql o mssql en la vista ") + vista->Nombre);
            continue;
        }
        if (!tabla)
            return falla(n, QStringLiteral("línea fuera de una tabla o vista: ") + t);
        if (palabra == QLatin1String("key") || palabra == QLatin1String("unique") ||
            palabra == QLatin1String("index")) {
            TIndiceEsquema indice;
            QString lista = resto;
            if (palabra != QLatin1String("key")) {
                indice.Nombre = resto.section(QLatin1Char('('), 0, 0).trimmed();
                lista = resto.mid(resto.indexOf(QLatin1Char('(')));
                if (!EsIdentificador(indice.Nombre))
                    return falla(n, QStringLiteral("nombre de índice incorrecto: ") + indice.Nombre);
                for (const TIndiceEsquema& otro : tabla->Indices)
                    if (otro.Nombre.compare(indice.Nombre, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de índice
                        return falla(n, QStringLiteral("índice repetido: ") + indice.Nombre);
            }
            if (!LeeListaColumnas(lista, indice.Columnas))
                return falla(n, QStringLiteral("lista de columnas incorrecta: ") + t);
            for (const QString& c : indice.Columnas)
                if (!tieneColumna(c))
                    return falla(n, QStringLiteral("columna desconocida ") + c + " en la tabla " + tabla->Nombre);
            if (palabra == QLatin1String("key")) {
                if (!tabla->Llave.isEmpty())
                    return falla(n, QStringLiteral("la tabla ") + tabla->Nombre + " ya tiene llave primaria");
                tabla->Llave = indice.Columnas;
            } else {
                indice.Unico = palabra == QLatin1String("unique");
                tabla->Indices << indice;
            }
            continue;
        }
        TColumnaEsquema col;
        QString e;
        if (!LeeColumna(t, col, e))
            return falla(n, e);
        if (tieneColumna(col.Nombre))
            return falla(n, QStringLiteral("columna repetida: ") + col.Nombre);
        tabla->Columnas << col;
    }
    return cierra(lineas.size());
}

bool LeeDirectorioEsquema(const QString& directorio, TEsquema& esquema, QString& error)
{
    QDir dir(directorio);
    if (!dir.exists()) {
        error = QStringLiteral("No existe el directorio ") + directorio;
        return false;
    }
    const QStringList archivos = dir.entryList({QStringLiteral("*.tbl")}, QDir::Files, QDir::Name);
    if (archivos.isEmpty()) {
        error = QStringLiteral("No hay archivos .tbl en ") + directorio;
        return false;
    }
    for (const QString& a : archivos) {
        QFile f(dir.filePath(a));
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("No se pudo leer ") + f.fileName();
            return false;
        }
        if (!LeeEsquema(QString::fromUtf8(f.readAll()), a, esquema, error))
            return false;
    }
    return true;
}

bool ScriptMySQL(const TEsquema& esquema, QString& script, QString& error)
{
    return Script(esquema, true, script, error);
}

bool ScriptSQLServer(const TEsquema& esquema, QString& script, QString& error)
{
    return Script(esquema, false, script, error);
}

bool GeneraScripts(const QString& directorioEsquema, const QString& directorioSalida, QString& error)
{
    TEsquema esquema;
    if (!LeeDirectorioEsquema(directorioEsquema, esquema, error))
        return false;
    QString my, ss;
    if (!ScriptMySQL(esquema, my, error) || !ScriptSQLServer(esquema, ss, error))
        return false;
    for (const QString& s : {my, ss}) {
        // the scripts are Windows-1252 files: nothing may be lost on the way
        if (files::FromWindows1252(files::ToWindows1252(s)) != s) {
            error = QStringLiteral("El esquema tiene caracteres que no caben en Windows-1252");
            return false;
        }
    }
    QDir().mkpath(directorioSalida);
    const QDir salida(directorioSalida);
    return files::WriteText(salida.filePath(QLatin1String(kScriptMySQL)), my, &error) &&
           files::WriteText(salida.filePath(QLatin1String(kScriptSQLServer)), ss, &error);
}
