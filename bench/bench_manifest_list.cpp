// How long the manifest list takes to open on a plant with a large history:
// the list's statement for the default period (the last 15 days, every
// status), run repeatedly on a connection like the host's.
//
// usage: bench_manifest_list SOCKET_DIR PORT DATABASE USER [RUNS]
// (password in EXPEDICAO_PASSWORD, role password in EXPEDICAO_ROLE_PASSWORD)

#include "Database.h"
#include "ManifestList.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class NoDialogs : public seam::Dialogs {
public:
    seam::Button message(const seam::Message& m) override
    {
        std::fprintf(stderr, "message: %s\n", m.text.toLocal8Bit().constData());
        return m.defaultButton;
    }
    int showModal(QDialog&) override { return 0; }
    void showErrorDetails(const QString& shown, const QString&) override
    {
        std::fprintf(stderr, "error: %s\n", shown.toLocal8Bit().constData());
    }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};
class Clock : public seam::Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
class Station : public seam::Workstation {
public:
    QString environmentVariable(const QString&) const override { return {}; }
    QString computerName() const override { return QStringLiteral("BENCH"); }
    QString tempFolder() const override { return QStringLiteral("/tmp"); }
};
class Silent : public seam::Sounds, public seam::Printing {
public:
    void play(const QString&) override {}
    void beep() override {}
    bool print(QTextDocument&, const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOCKET_DIR PORT DATABASE USER [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 20;
    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("host"));
    host.setHostName(QString::fromLocal8Bit(argv[1]));
    host.setPort(std::atoi(argv[2]));
    host.setDatabaseName(QString::fromLocal8Bit(argv[3]));
    host.setUserName(QString::fromLocal8Bit(argv[4]));
    host.setPassword(qEnvironmentVariable("EXPEDICAO_PASSWORD"));
    if (!host.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", host.lastError().text().toLocal8Bit().constData());
        return 1;
    }

    NoDialogs dialogs;
    Clock clock;
    Station station;
    Silent silent;
    seam::Interaction ui{dialogs, clock, station, silent, silent};
    Database db;
    db.attach(QStringLiteral("host"));
    db.exec(QStringLiteral("SELECT zarlo.habilitar_papel('ZARLO_USER', :s::text)"),
            {{"s", qEnvironmentVariable("EXPEDICAO_ROLE_PASSWORD")}});
    SuiteRoutines routines(db);
    routines.setNlsParameters();  // the session settings the suite's host makes
    SharedServices services(db, routines, ui);
    Session session{db, routines, services, ui};

    const qint64 manifests = db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.romaneio")).toLongLong();
    ManifestList list(session);
    list.empresa = 1;
    list.dataInicial = QDate::currentDate().addDays(-15);
    list.dataFinal = QDate::currentDate();
    list.pendente = list.processo = list.concluido = true;

    std::vector<double> ms;
    int rows = 0;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        list.Q_Romaneio.close();
        list.atualizaRomaneio();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        rows = list.Q_Romaneio.rowCount();
        if (i > 0)  // the first run warms the caches
            ms.push_back(elapsed);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("manifest list: %lld manifests in the database, %d listed (15 days, every status)\n", manifests, rows);
    std::printf("open (list, sales and scale parameters): median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n",
                ms[ms.size() / 2], ms.front(), ms.back(), runs);
    return 0;
}
