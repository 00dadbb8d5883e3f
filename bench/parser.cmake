# The VRML97 parser over a generated world against a plain from_chars loop.
# The node classes are the parser tests' own small ones (the built-in node
# classes are not needed to measure the parser).
lm_bench(lm_parser_bench SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/parser/ParserBench.cpp
  ${CMAKE_SOURCE_DIR}/tests/vrml/parser/ParserTestNodes.cpp
  LIBS lm_system_testing lm_parser lm_scene lm_system lm_nodes lm_fields GTest::gtest)
target_include_directories(lm_parser_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/vrml/parser)
