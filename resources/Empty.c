/* Keeps the resource object library non-empty until resource scripts exist. */
typedef int ravelbox_resources_placeholder;
