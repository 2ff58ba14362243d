/* Puts the registration table (section qelom, see ZAVFmtToolsBaseModule.cpp)
   right after .data.rel.ro, inside the part of the image that the loader makes
   read-only once it has relocated it (the GNU_RELRO segment). The rest of the
   default linker script stays as it is. */
SECTIONS
{
  qelom : { KEEP (*(qelom)) }
}
INSERT AFTER .data.rel.ro;
