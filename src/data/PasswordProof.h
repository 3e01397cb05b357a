#pragma once

#include <QString>

class Database;

// Proving a user's password without touching the shared session: a second
// connection to the same server and database is opened as that login role
// with the typed password and closed again at once. Nothing of the password
// is kept or written anywhere.
namespace passwordproof {

struct Result {
    bool proved = false;
    QString user;      // the proved session's user, upper case ("EXPEDIDOR")
    qint64 userId = 0; // its numeric id
};

// The user as typed (any case; the login role is its lower-case form). Any
// failure to connect, an empty user or password, or a login the server let in
// without asking for the password, is "not proved".
Result prove(Database& shared, const QString& user, const QString& password);

// The supervisor's permission flag of the employee whose user name is `user`
// (ENCERRAR_ITEM_EXPEDICAO when `encerraItem`, else LIBERAR_EXPEDICAO); read
// on the shared connection. False when there is no such employee.
bool supervisorPermission(Database& shared, const QString& user, bool encerraItem);

} // namespace passwordproof
