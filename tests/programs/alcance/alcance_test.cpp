// Nothing the product builds is out of reach: every function of its sources
// is reached from a program's main, a static registration, the virtual table
// of a class something builds, a slot, a timer or a pointer some reached code
// takes. Read from the objects the build left (their symbols and
// relocations), so what the compiler sees is what is judged.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "GrafoObjetos.h"

namespace {

// The objects a list beside the test names, one a line (the build writes
// the lists; see tests/CMakeLists.txt).
std::vector<std::string> Lista(const char* nombre)
{
    QFile f(QCoreApplication::applicationDirPath() + "/" + nombre);
    std::vector<std::string> r;
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty())
            r.push_back(l.trimmed().toStdString());
    return r;
}

std::string Binaria()
{
    // the test runs from <build>/tests
    return QFileInfo(QCoreApplication::applicationDirPath() + "/..").canonicalFilePath().toStdString();
}

std::string Fuentes()
{
    const QByteArray s = qgetenv("CORVANTA_SOURCE_DIR");
    return s.isEmpty() ? QFileInfo(QString::fromStdString(Binaria()) + "/..").canonicalFilePath().toStdString()
                       : s.toStdString();
}

// What the build wrote itself: moc's units, resources, precompiled headers.
bool Generado(const std::string& objeto)
{
    return objeto.find("_autogen/") != std::string::npos || objeto.find("/qrc_") != std::string::npos ||
           objeto.find("cmake_pch") != std::string::npos;
}

// The test program an object belongs to (<bin>/tests/CMakeFiles/<t>.dir/...).
std::string Programa(const std::string& objeto)
{
    const size_t a = objeto.find("CMakeFiles/");
    const size_t b = a == std::string::npos ? a : objeto.find(".dir/", a);
    return b == std::string::npos ? objeto : objeto.substr(a + 11, b - a - 11);
}

alcance::TResultado Lee(const std::vector<std::string>& objetos, const std::vector<std::string>& pruebas,
                        std::vector<std::string>& errores)
{
    alcance::TGrafo g;
    const std::string bin = Binaria();
    for (const std::string& o : objetos) {
        // a precompiled header sits among a target's objects: no code
        if (o.size() < 2 || o.compare(o.size() - 2, 2, ".o") != 0)
            continue;
        std::string error;
        if (!g.Lee(o, alcance::FuenteDeObjeto(o, bin), Generado(o), error))
            errores.push_back(error);
    }
    for (const std::string& o : pruebas)
        g.LeeReferencias(o, Programa(o));
    return g.Alcance(Fuentes());
}

std::string Nombres(const std::vector<alcance::TFuncion>& v)
{
    std::ostringstream s;
    for (const alcance::TFuncion& f : v) {
        s << "  " << (f.fuente.empty() ? f.objeto : f.fuente) << ":" << f.linea << ": " << f.nombre;
        if (!f.pruebas.empty()) {
            s << "  (solo la llaman pruebas:";
            for (const std::string& p : f.pruebas)
                s << " " << p;
            s << ")";
        }
        s << "\n";
    }
    return s.str();
}

} // namespace

// The trial program (caso/): each way of being reached, and what is not.
TEST(Alcance, ElGrafoVeCadaCaminoYLoQueNadieAlcanza)
{
    const std::vector<std::string> objetos = Lista("alcance_caso.txt");
    ASSERT_FALSE(objetos.empty()) << "sin la lista de objetos del caso";
    std::vector<std::string> errores;
    const alcance::TResultado r = Lee(objetos, {}, errores);
    EXPECT_TRUE(errores.empty()) << errores.front();
    std::vector<std::string> fuera;
    for (const alcance::TFuncion& f : r.inalcanzables)
        fuera.push_back(f.nombre);
    std::sort(fuera.begin(), fuera.end());
    fuera.erase(std::unique(fuera.begin(), fuera.end()), fuera.end());
    // what a lambda of NadieLaLlama reaches is named; the lambda is its
    // function's; a class never built takes its virtual functions along
    const std::vector<std::string> esperadas{
        "(anonymous namespace)::SoloLaLlamaLaMuerta()",
        "NadieLaLlama()",
        "TNuncaConstruida::TNuncaConstruida()",
        "TNuncaConstruida::Virtual()",
        "TSuelta::MetodoSuelto()",
    };
    EXPECT_EQ(fuera, esperadas) << Nombres(r.inalcanzables);
    EXPECT_EQ(r.costuras, 1);
    EXPECT_EQ(r.soloPorNombre, std::vector<std::string>{"TCasoVentana::SoloPorNombre()"});
    EXPECT_TRUE(r.sinResolver.empty()) << r.sinResolver.front();
    for (const alcance::TFuncion& f : r.inalcanzables)
        EXPECT_GT(f.linea, 0) << f.nombre << " sin su línea en " << f.fuente;
}

TEST(Alcance, NingunaFuncionDelProductoQuedaFueraDeAlcance)
{
    const std::vector<std::string> objetos = Lista("alcance_producto.txt");
    ASSERT_FALSE(objetos.empty()) << "sin la lista de objetos del producto";
    std::vector<std::string> errores;
    const alcance::TResultado r = Lee(objetos, Lista("alcance_pruebas.txt"), errores);
    for (const std::string& e : errores)
        ADD_FAILURE() << e;
    std::cout << r.objetos << " objetos, " << r.funciones << " funciones del producto, " << r.raices
              << " raíces, " << r.costuras << " funciones de costuras de prueba\n";
    // what the objects alone cannot tell, named
    for (const std::string& s : r.sinResolver)
        std::cout << "sin resolver: " << s << "\n";
    for (const std::string& s : r.soloPorNombre)
        std::cout << "alcanzada solo por nombre (la lista moc; Qt puede invocarla por su nombre): " << s << "\n";
    EXPECT_TRUE(r.inalcanzables.empty())
        << r.inalcanzables.size()
        << " funciones del producto que nada alcanza desde un main, un registro estático, la tabla "
           "virtual de una clase que algo construye, una señal, un temporizador o un apuntador que "
           "tome código alcanzado. Llámela donde corre su paso, o quítela; si es solo para las "
           "pruebas, póngala en un namespace `"
        << alcance::kNamespaceCostura
        << "` (como ui::testing o data::testing) o márquela CVN_PARA_PRUEBAS, lo único que este "
           "oráculo lee como costura:\n"
        << Nombres(r.inalcanzables);
}
