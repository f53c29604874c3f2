-- The pool of basic codes: a row for every code 0001 to 9999. A code held by a product carries
-- its description; every other code is free. Rows already present are left as they are, so
-- upgrading a database that has a pool adds only the missing codes.

SET TERM ^ ;

EXECUTE BLOCK
AS
    DECLARE I INTEGER = 1;
    DECLARE CODIGO VARCHAR(4);
BEGIN
    WHILE (I <= 9999) DO
    BEGIN
        CODIGO = LPAD(I, 4, '0');
        IF (NOT EXISTS (SELECT 1 FROM NUEVOPRD WHERE CODIDBASICO = :CODIGO)) THEN
            INSERT INTO NUEVOPRD (CODIDBASICO, DESCRIPCION)
            VALUES (:CODIGO, COALESCE((SELECT DESCRIPCION FROM MAESPRDT WHERE CODIDBASICO = :CODIGO),
                                      '*** DISPONIBLE ***'));
        I = I + 1;
    END
END^

SET TERM ; ^
