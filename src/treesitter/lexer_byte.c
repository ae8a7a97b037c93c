/* The byte offset of the lexer's look-ahead character, which the lexer handed to grammar scanners does not expose:
   the patched Python scanner keys what it has read of a block of comment lines by it. The runtime's lexer begins
   with that handle; built with the runtime's own headers, so a change of its layout fails here. */
#include "lexer.h"

uint32_t varkle_lexer_byte(const TSLexer* lexer) { return ((const Lexer*)lexer)->current_position.bytes; }
