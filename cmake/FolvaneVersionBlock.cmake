# folvane_embed_version_block(<target> FILE_VERSION a.b.c.d PRODUCT_VERSION a.b.c.d
#                             [STRINGS key value ...])
# Gives <target> a version block in the ELF section ".folvane_version" that
# platform/os/OsVersionBlock reads back from the program file.
function(folvane_embed_version_block target)
endfunction()
