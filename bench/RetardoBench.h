#pragma once
// A relay between the benchmark's connections and the server's socket that
// can hold every request for a while before passing it on: the round trip
// of a shop's network (0.3 to 1 ms) on a local socket, so that a routine
// that sends many statements where its baseline sends few shows it in its
// time as it would in a shop. Without a delay set it passes everything on
// at once. The answers are never held: one delay per request.
#include <QString>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

class RetardoBench {
public:
    // Relays to the server's socket `servidor` from a socket of its own in
    // `carpeta`.
    RetardoBench(const QString& servidor, const QString& carpeta);
    ~RetardoBench();
    RetardoBench(const RetardoBench&) = delete;
    RetardoBench& operator=(const RetardoBench&) = delete;

    // The socket to connect to; empty when the relay could not be set up.
    QString Socket() const { return socket_; }
    // The delay of each request from now on, in microseconds (0: none).
    void Fija(int microsegundos) { retardo_ = microsegundos; }

private:
    void Atiende();

    QString servidor_, socket_;
    int escucha_ = -1;
    std::atomic<bool> fin_{false};
    std::atomic<int> retardo_{0};
    std::thread hilo_;
};

// While it exists, every request of the relay waits `microsegundos`.
class ConRetardo {
public:
    ConRetardo(RetardoBench& relevo, int microsegundos) : relevo_(relevo) { relevo_.Fija(microsegundos); }
    ~ConRetardo() { relevo_.Fija(0); }

private:
    RetardoBench& relevo_;
};

// Registers `corre` once more as `nombre`, run with every request of the
// relay held `microsegundos`; the caller sets its unit and length.
benchmark::internal::Benchmark* RegistraEnRed(const char* nombre, void (*corre)(benchmark::State&),
                                              RetardoBench& relevo, int microsegundos);
