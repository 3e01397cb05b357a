-- The application role ZARLO_USER and its password. Sessions of the suite
-- enable the role with its password right after connecting; the password is a
-- setting of the installation (psql variable role_password at load time), kept
-- here only as a salted hash.

CREATE TABLE zarlo.papel_aplicacao (
    nome                             varchar(30) PRIMARY KEY,
    sal                              text NOT NULL,
    senha_hash                       text NOT NULL
);
REVOKE ALL ON zarlo.papel_aplicacao FROM PUBLIC;

INSERT INTO zarlo.papel_aplicacao (nome, sal, senha_hash)
SELECT 'ZARLO_USER', s.sal, encode(sha256(convert_to(s.sal || :'role_password', 'UTF8')), 'hex')
  FROM (SELECT md5(random()::text || clock_timestamp()::text) AS sal) s;

CREATE FUNCTION zarlo.confere_senha_papel(p_papel text, p_senha text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (
        SELECT 1
          FROM zarlo.papel_aplicacao p
         WHERE p.nome = upper(p_papel)
           AND p.senha_hash = encode(sha256(convert_to(p.sal || coalesce(p_senha, ''), 'UTF8')), 'hex'))
$$;

-- SET ROLE <papel> IDENTIFIED BY <senha>.
CREATE FUNCTION zarlo.habilitar_papel(p_papel text, p_senha text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT zarlo.confere_senha_papel(p_papel, p_senha) THEN
        RAISE EXCEPTION 'Senha inválida para o papel %.', upper(p_papel) USING ERRCODE = '28P01';
    END IF;
    PERFORM set_config('role', lower(p_papel), false);
END
$$;
