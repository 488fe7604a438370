// The query personality of localedef (started with --locale-mode).
#pragma once

int locale_main(int argc, char** argv);
