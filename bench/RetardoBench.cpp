/*
 * Passes bytes both ways between local clients and the server's Unix socket, with an optional
 * pause before what a client sends goes on. The constructor opens the listening socket and starts
 * one thread, which runs Atiende until the destructor raises fin_. That thread alone handles the
 * connections; other threads reach it only through the atomics fin_ and retardo_, so a delay can
 * change while it runs.
 */
#include "RetardoBench.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

bool Direccion(const QString& ruta, sockaddr_un& a)
{
    const QByteArray r = ruta.toLocal8Bit();
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    // Equal length is refused too, as the path needs its closing zero, which the memset has left
    // in place.
    if (size_t(r.size()) >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, r.constData(), size_t(r.size()));
    return true;
}

// A write may take only part of the data, so it goes on from where the last one stopped.
bool EscribeTodo(int fd, const char* datos, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, datos, size_t(n));
        if (w <= 0)
            return false;
        datos += w;
        n -= w;
    }
    return true;
}

} // namespace

RetardoBench::RetardoBench(const QString& servidor, const QString& carpeta) : servidor_(servidor)
{
    const QString propio = carpeta + "/relevo.sock";
    sockaddr_un a;
    if (!Direccion(propio, a)) {
        std::fprintf(stderr, "ruta de socket demasiado larga: %s\n", qPrintable(propio));
        return;
    }
    ::unlink(a.sun_path);
    escucha_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(escucha_, 16) != 0) {
        std::fprintf(stderr, "no se pudo abrir el socket %s\n", qPrintable(propio));
        return;
    }
    // Set only once the socket listens: an empty socket_ tells callers of the failure and the
    // destructor that there is no path to remove.
    socket_ = propio;
    hilo_ = std::thread([this] { Atiende(); });
}

RetardoBench::~RetardoBench()
{
    // The thread is joined before its listening socket is closed, because it still polls it.
    fin_ = true;
    if (hilo_.joinable())
        hilo_.join();
    if (escucha_ >= 0)
        ::close(escucha_);
    if (!socket_.isEmpty())
        ::unlink(socket_.toLocal8Bit().constData());
}

void RetardoBench::Atiende()
{
    struct Par {
        int cliente, servidor;
    };
    std::vector<Par> pares;
    std::vector<char> bufer(1 << 16);
    while (!fin_) {
        std::vector<pollfd> fds{{escucha_, POLLIN, 0}};
        for (const Par& p : pares) {
            fds.push_back({p.cliente, POLLIN, 0});
            fds.push_back({p.servidor, POLLIN, 0});
        }
        // The 50 ms limit lets the loop notice fin_ when no traffic comes.
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(escucha_, nullptr, nullptr);
            sockaddr_un a;
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (c >= 0 && s >= 0 && Direccion(servidor_, a) &&
                ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                pares.push_back({c, s});
            } else {
                if (c >= 0)
                    ::close(c);
                if (s >= 0)
                    ::close(s);
            }
        }
        std::vector<Par> vivos;
        for (size_t i = 0; i < pares.size(); ++i) {
            const Par p = pares[i];
            bool vivo = true;
            for (const bool desdeCliente : {true, false}) {
                const pollfd& f = fds[1 + 2 * i + (desdeCliente ? 0 : 1)];
                if (!vivo || !(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                // The delay falls on what one read from a client brings. It is slept in the only
                // thread, so the other pairs wait meanwhile.
                const ssize_t n = ::read(f.fd, bufer.data(), bufer.size());
                if (n <= 0) {
                    vivo = false;
                    continue;
                }
                // a request waits as long as it would on the network
                if (desdeCliente && retardo_ > 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(retardo_.load()));
                vivo = EscribeTodo(desdeCliente ? p.servidor : p.cliente, bufer.data(), n);
            }
            if (vivo) {
                vivos.push_back(p);
            } else {
                ::close(p.cliente);
                ::close(p.servidor);
            }
        }
        pares = std::move(vivos);
    }
    for (const Par& p : pares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
}

benchmark::internal::Benchmark* RegistraEnRed(const char* nombre, void (*corre)(benchmark::State&),
                                              RetardoBench& relevo, int microsegundos)
{
    // The relay is held by reference and must outlive the benchmark's runs. ConRetardo sets the
    // delay back to 0 on leaving, so the next benchmark starts without one.
    return benchmark::RegisterBenchmark(nombre, [corre, &relevo, microsegundos](benchmark::State& state) {
        ConRetardo red(relevo, microsegundos);
        corre(state);
    });
}
