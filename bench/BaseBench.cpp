#include "BaseBench.h"

#include <QDir>
#include <cstdio>

#include "installer/CvnCreaBaseDatos.h"
#include "platform/files/IniFile.h"

QString SocketBench()
{
    return qEnvironmentVariable("CORVANTA_BENCH_SOCKET");
}

bool PreparaBaseBench(const QString& base, const QString& carpeta)
{
    const QString socket = SocketBench();
    if (socket.isEmpty()) {
        std::fprintf(stderr, "falta CORVANTA_BENCH_SOCKET: ejecute scripts/bench\n");
        return false;
    }
    TCreaBaseDatos crea;
    crea.TipoBaseDatos = 1;
    crea.Servidor = socket;
    crea.BaseDatos = base;
    crea.Usuario = "root";
    crea.ArchivoScriptMySQL = CORVANTA_SOURCE_DIR "/installer/scripts/CorvantaMySQL.sql";
    crea.Pregunta = [](const QString&) { return true; };
    crea.Aviso = [](const QString&) {};
    if (!crea.CreaBaseDatos()) {
        std::fprintf(stderr, "no se pudo crear %s: %s\n", qPrintable(base), qPrintable(crea.TextoError()));
        return false;
    }
    QDir().mkpath(carpeta + "/impresora");
    qputenv("NODO", "CAJA01");
    qputenv("PRINTER", (carpeta + "/impresora/").toUtf8());
    files::IniFile ini(carpeta + "/CORVANTASQL.INI");
    ini.WriteString("BaseDatos", "SQLTipo", "MySQL");
    ini.WriteString("BaseDatos", "SQLServer", socket);
    ini.WriteString("BaseDatos", "SQLBaseDatos", base);
    ini.WriteString("BaseDatos", "SQLUser", "root");
    ini.WriteString("Directorios", "DirectorioTrabajo", carpeta + "/");
    ini.WriteString("Directorios", "DirectorioExporta", carpeta + "/");
    ini.WriteString("Directorios", "DirectorioMySQL", "/usr/bin/");
    QDir::setCurrent(carpeta);
    return ini.Save();
}
