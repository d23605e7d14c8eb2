"""The targets a profile can generate for: one module each, offering source_names(files) and
generate(profile, model, files)."""
