/*
 * Fills the options from the environment first, then lets each command-line argument override what
 * it names, so a flag always beats a variable. parse returns text for the caller to show (usage,
 * an error plus usage, or empty on success), and firstOf lets each setting fall back from the
 * host's own variable to the standard PostgreSQL one.
 */
#include "HostOptions.h"

#include <QProcessEnvironment>

namespace {

// Tries the names in order and returns the first non-empty value, so a variable that is set but
// empty counts as missing and the next name is tried.
QString firstOf(const QProcessEnvironment& env, std::initializer_list<const char*> names, const QString& fallback = {})
{
    for (const char* n : names) {
        const QString v = env.value(QString::fromLatin1(n));
        if (!v.isEmpty())
            return v;
    }
    return fallback;
}

} // namespace

QString HostOptions::usage()
{
    return QStringLiteral(
        "usage: expedicao-host [--database NAME] [--host HOST|SOCKET_DIR] [--port N] [--user NAME]\n"
        "                      [--language 1|2|3] [--company N] [--modeless]\n"
        "                      [--screenshot FILE.png] [--screenshot-delay MS] [--library PATH]\n"
        "Settings also come from the environment: EXPEDICAO_DATABASE (PGDATABASE), EXPEDICAO_PGHOST\n"
        "(PGHOST), EXPEDICAO_PGPORT (PGPORT), EXPEDICAO_USER (PGUSER), EXPEDICAO_PASSWORD (PGPASSWORD;\n"
        "asked for when missing) and EXPEDICAO_ROLE_PASSWORD (the application role's password).\n");
}

QString HostOptions::parse(const QStringList& args)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    database = firstOf(env, {"EXPEDICAO_DATABASE", "PGDATABASE"});
    host = firstOf(env, {"EXPEDICAO_PGHOST", "PGHOST"});
    // With neither variable set, the fallback "5432" gives 5432; a non-numeric value gives 0,
    // because this toInt result is not checked.
    port = firstOf(env, {"EXPEDICAO_PGPORT", "PGPORT"}, QStringLiteral("5432")).toInt();
    user = firstOf(env, {"EXPEDICAO_USER", "PGUSER"});
    password = firstOf(env, {"EXPEDICAO_PASSWORD", "PGPASSWORD"});
    rolePassword = firstOf(env, {"EXPEDICAO_ROLE_PASSWORD"});

    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Consumes the following argument by advancing i. At the end of the list it returns an
        // empty string, so a trailing "--port" fails toInt and reports that it needs a number,
        // while a trailing "--database" just clears it.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                return QString();
            return args.at(++i);
        };
        bool ok = true;
        if (a == QLatin1String("--database"))
            database = value();
        else if (a == QLatin1String("--host"))
            host = value();
        else if (a == QLatin1String("--port"))
            port = value().toInt(&ok);
        else if (a == QLatin1String("--user"))
            user = value();
        else if (a == QLatin1String("--language"))
            language = value().toInt(&ok);
        else if (a == QLatin1String("--company"))
            company = value().toInt(&ok);
        else if (a == QLatin1String("--modeless"))
            modeless = true;
        else if (a == QLatin1String("--screenshot"))
            screenshot = value();
        else if (a == QLatin1String("--screenshot-delay"))
            screenshotDelayMs = value().toInt(&ok);
        else if (a == QLatin1String("--library"))
            library = value();
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return usage();
        else
            return QStringLiteral("unknown option: %1\n").arg(a) + usage();
        // ok stays true for options that take no number.
        if (!ok)
            return QStringLiteral("%1 needs a number\n").arg(a) + usage();
    }
    // Checked only after every argument, so either source may supply these; "--help" returns
    // before reaching it.
    if (database.isEmpty() || user.isEmpty())
        return QStringLiteral("the database and the user are required\n") + usage();
    return QString();
}
