#pragma once
// A pseudo-terminal pair in raw mode: the slave stands for a serial device
// or printer port, the test reads on the master what reached the other end.
#include <QByteArray>
#include <QString>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace test {

struct Pty {
    int master = -1, slave = -1;
    QString name;
    Pty()
    {
        char n[128] = {};
        if (openpty(&master, &slave, n, nullptr, nullptr) == 0) {
            name = QString::fromLocal8Bit(n);
            termios t{};
            tcgetattr(slave, &t);
            cfmakeraw(&t);
            tcsetattr(slave, TCSANOW, &t);
        }
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Up to `expected` bytes, waiting at most `waitMs` for each block.
    QByteArray Read(int expected, int waitMs = 2000)
    {
        QByteArray got;
        while (got.size() < expected) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0)
                break;
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        return got;
    }
    // Everything that arrives until nothing more comes for a while.
    QByteArray ReadAll() { return Read(1 << 20, 300); }
};

} // namespace test
