#pragma once

int localedef_main(int argc, char** argv);
