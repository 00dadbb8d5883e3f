# The VRML97 lexer over a generated world against a plain from_chars loop.
lm_bench(lm_lexer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lexer/LexerBench.cpp LIBS lm_parser)
