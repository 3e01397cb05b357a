-- The suite's schemas, the application role and the Oracle-compatibility helpers
-- that the module's statements rely on.

CREATE SCHEMA zarlo;
CREATE SCHEMA zarlo_ven;
CREATE SCHEMA zarlo_pcp;
CREATE SCHEMA zarlo_pec;
CREATE SCHEMA zarlo_mat;
CREATE SCHEMA zarlo_fis;
CREATE SCHEMA zarlo_rh;
CREATE SCHEMA zarlo_fin;
CREATE SCHEMA zarlo_fro;
CREATE SCHEMA zarlo_nfe;
CREATE SCHEMA sys;

-- Roles belong to the cluster, not to one database: create the application role
-- only once. Users of the plant are login roles that are members of it.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zarlo_user') THEN
        CREATE ROLE zarlo_user NOLOGIN;
    END IF;
END
$$;

-- Identity of the current database session: a random key drawn on first use
-- and kept in a session setting, so rows of session-private work tables are
-- never seen by another connection (nor by a later one that reuses the same
-- server process). A setting made inside a transaction that is rolled back
-- reverts, but so do the rows written under it.
CREATE FUNCTION zarlo.sessao_id() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v text := current_setting('zarlo.sessao', true);
BEGIN
    IF v IS NULL OR v = '' THEN
        v := gen_random_uuid()::text;
        PERFORM set_config('zarlo.sessao', v, false);
    END IF;
    RETURN v;
END
$$;

-- The name of the session's database user as the suite shows it (upper case);
-- SET ROLE does not change it.
CREATE FUNCTION zarlo.usuario() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT upper(session_user::text) $$;
