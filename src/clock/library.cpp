// Keeps the library a valid target while its folder holds headers only.
