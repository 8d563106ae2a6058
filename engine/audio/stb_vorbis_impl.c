/* The Ogg Vorbis decoder: stb_vorbis as Debian's libstb-dev ships it, compiled into the engine. */
#include <stb_vorbis.h>
