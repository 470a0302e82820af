#pragma once
// Another till on its own connection to this executable's database: it runs
// its statements in a transaction, says so, and commits a moment later, while
// the test's till runs into the rows it holds.
#include <QStringList>
#include <QThread>
#include <atomic>
#include <thread>

#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "support/TestDatabase.h"

namespace test {

class OtraCaja {
public:
    explicit OtraCaja(const QStringList& sentencias)
        : hilo_([this, sentencias] {
              data::Connection con;
              if (!con.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()) ||
                  !con.BeginTrans()) {
                  error_ = con.LastError();
                  lista_ = true;
                  return;
              }
              data::Command comando(&con);
              for (const QString& sql : sentencias) {
                  if (!comando.Execute(sql)) {
                      error_ = comando.LastError();
                      break;
                  }
              }
              lista_ = true;
              QThread::msleep(800);
              if (error_.isEmpty() && !con.CommitTrans())
                  error_ = con.LastError();
          })
    {
        while (!lista_)
            QThread::msleep(5);
    }
    // Waits for the commit; the other till's error, if any.
    QString Termina()
    {
        hilo_.join();
        return error_;
    }

private:
    std::atomic<bool> lista_{false};
    QString error_;
    std::thread hilo_;
};

} // namespace test
