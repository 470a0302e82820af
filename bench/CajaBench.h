#pragma once
// A till on a second connection, selling while a file is applied: a sale of
// one article written as the till writes it (its folio, the movement, the
// stock row, and the article marked changed for the next export), and a
// clock that sells every second.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "BaseBench.h"
#include "platform/data/Connection.h"

class CajaBench {
public:
    bool Abre(const char* base)
    {
        return con_.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", base);
    }
    // The sale's time in ms; negative when the server refused it.
    double Vende(const QString& codigo)
    {
        const QString id = QString::number(++ultimoId_);
        QElapsedTimer reloj;
        reloj.start();
        const bool ok =
            con_.BeginTrans() && con_.Execute("update folios set folio=folio+1 where id_folio='VEN' and id_caja=0") &&
            con_.Execute("insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, num_documento, "
                         "fecha_hora_movim, caja_movim, cod_movimiento, total_movimiento) values (" + id +
                         ",'001','V'," + id + ",now(),1,'010',10)") &&
            con_.Execute("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
                         "id_componente, cod_articulo_base, es_un_componente, cantidad, precio, total_neto, "
                         "codigo_iva) values (" + id + ",'001',1,'" + codigo + "',1,'" + codigo + "','N',-1,10,10,'A')") &&
            con_.Execute("update articulos_existencias set existencia=existencia-1, fecha_ultima_venta=now(), "
                         "fecha_hora_actualizacion=now() where sucursal='001' and cod_articulo='" + codigo +
                         "' and cod_atributo1='' and cod_atributo2=''") &&
            // as the till marks what it sold for the next export
            con_.Execute("update articulos_maestro set modificado='S' where cod_articulo in ('" + codigo + "')") &&
            con_.CommitTrans();
        const double ms = reloj.nsecsElapsed() / 1e6;
        if (!ok) {
            error_ = con_.LastError();
            if (con_.InTransaction())
                con_.RollbackTrans();
            return -1;
        }
        return ms;
    }
    QString Error() const { return error_; }

private:
    data::Connection con_;
    QString error_;
    static inline std::atomic<int> ultimoId_{0};
};

// The till's own time for a sale with nothing else running: the median of
// 20 sales of codigo(0..19); false (and the server's text said) when one
// fails.
inline bool TiempoPropioDeVenta(const char* base, const std::function<QString(int)>& codigo, double& propio)
{
    CajaBench caja;
    if (!caja.Abre(base))
        return false;
    std::vector<double> propios;
    for (int i = 0; i < 20; ++i) {
        const double ms = caja.Vende(codigo(i));
        if (ms < 0) {
            std::fprintf(stderr, "la venta falló sin importación: %s\n", qPrintable(caja.Error()));
            return false;
        }
        propios.push_back(ms);
    }
    std::sort(propios.begin(), propios.end());
    propio = propios[propios.size() / 2];
    return true;
}

// Sells the n-th article (codigo(n)) every second on its own connection
// while trabajo() runs; each sale's wait is its time less `propio` (the
// sale's own time with nothing else running). False when trabajo failed.
struct TVentasDuranteTrabajo {
    std::vector<double> esperas;
    QStringList rechazos;
};
inline bool VendeCadaSegundoMientras(const char* base, double propio, const std::function<QString(int)>& codigo,
                                     const std::function<bool()>& trabajo, TVentasDuranteTrabajo& r)
{
    std::atomic<bool> fin{false};
    std::mutex m;
    std::thread hilo([&] {
        CajaBench caja;
        if (!caja.Abre(base)) {
            std::lock_guard l(m);
            r.rechazos << QStringLiteral("no se pudo conectar");
            return;
        }
        int n = 0;
        auto siguiente = std::chrono::steady_clock::now();
        while (!fin) {
            const double ms = caja.Vende(codigo(n++));
            {
                std::lock_guard l(m);
                if (ms < 0)
                    r.rechazos << caja.Error();
                else
                    r.esperas.push_back(ms - propio);
            }
            siguiente += std::chrono::seconds(1);
            while (!fin && std::chrono::steady_clock::now() < siguiente)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool ok = trabajo();
    // the sale under way when the work ended is waited for
    fin = true;
    hilo.join();
    return ok;
}

// The same, timing trabajo() alone into `segundos`; the sale under way when
// it ended is waited for before the seller stops.
inline bool VendeCadaSegundoMientrasMide(const char* base, double propio, const std::function<QString(int)>& codigo,
                                         const std::function<bool()>& trabajo, double& segundos,
                                         TVentasDuranteTrabajo& r)
{
    return VendeCadaSegundoMientras(
        base, propio, codigo,
        [&] {
            QElapsedTimer reloj;
            reloj.start();
            const bool hecho = trabajo();
            segundos = reloj.elapsed() / 1e3;
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            return hecho;
        },
        r);
}
